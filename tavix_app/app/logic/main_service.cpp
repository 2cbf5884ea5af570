/*
 * Holds the navigation choice and the sign-in flag, and opens addresses outside the application.
 * The setters only record a choice and signal it; turning it into a route is left to the listener.
 * The web links and the chat bot end in _openExternalUrl, which turns a failed launch into false,
 * while e-mail tries the mail program first and falls back to web mail. openEmailApp is the
 * exception that lets a failure through.
 */
#include "tavix_app/app/logic/main_service.h"

#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/logic/url_launcher.h"

#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/state/action_scope.h"

#include <QPointer>

namespace tavix {

namespace {

const QString logName = QStringLiteral("MainService");

}  // namespace

MainService::Links MainService::builtInLinks(QUrl telegramBot)
{
    return Links{QStringLiteral(TAVIX_WEBSITE_URL_TEXT), QStringLiteral(TAVIX_SUPPORT_EMAIL_TEXT),
                 QStringLiteral(TAVIX_WEBMAIL_HOST_TEXT), std::move(telegramBot)};
}

MainService::MainService(std::shared_ptr<FetchIsAuthUseCase> isAuthUseCase, AppConfigStore& config,
                         std::shared_ptr<UrlLauncher> launcher, Links links, QObject* parent)
    : QObject(parent),
      m_fetchIsAuth(std::move(isAuthUseCase)),
      m_config(&config),
      m_launcher(std::move(launcher)),
      m_links(std::move(links))
{
    // Starts the read without waiting for it: isAuth() is false until it completes, and
    // isAuthChanged tells of the result.
    spawn(fetchIsAuth(), QStringLiteral("MainService.fetchIsAuth"));
}

MainService::~MainService() = default;

QCoro::Task<> MainService::fetchIsAuth()
{
    // The service can be destroyed while the read is suspended; the guard is then null and the
    // members are left alone.
    QPointer<MainService> self(this);
    const bool signedIn = co_await m_fetchIsAuth->execute();
    if (self) {
        setState(m_isAuth, signedIn, [this]() { emit isAuthChanged(); });
    }
}

void MainService::setNavigationBlock(SidebarItems::Value item, int index)
{
    // Block and index belong together, so both are set in one action.
    runInAction([&]() {
        setState(m_navigationOpenBlock, item, [this]() { emit navigationChanged(); });
        setState(m_indexCurrentNavigationBlock, index, [this]() { emit navigationChanged(); });
    });
}

void MainService::setSettingsNavigationMenu(SettingsMenuItems::Value item)
{
    setState(m_settingsOpenMenu, item, [this]() { emit navigationChanged(); });
}

void MainService::setPersonalSettingsNavigationMenu(SettingsMenuItems::Value item)
{
    setState(m_personalSettingsOpenMenu, item, [this]() { emit navigationChanged(); });
}

QCoro::Task<bool> MainService::openExternalUrl(QString text)
{
    // QUrl lowers the scheme while parsing, so "HTTPS" passes the comparison below. Text without a
    // scheme, such as "about", is refused.
    const QUrl url(text, QUrl::TolerantMode);
    // Billing hands server links through here: nothing but https leaves for the browser.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        co_return false;
    }
    co_return co_await _openExternalUrl(url);
}

QCoro::Task<bool> MainService::_openExternalUrl(QUrl address)
{
    try {
        // The await has to stay inside the try: returning the launcher's task as is would let its
        // exception pass the handler.
        co_return co_await m_launcher->launch(std::move(address));
    } catch (...) {
        Log::e(QStringLiteral("Failed to open external URL"), logName, describeError(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> MainService::openLink(std::optional<QUrl> address)
{
    // No address means nothing is launched, and the caller sees the same false as for a failed
    // launch.
    if (!address) {
        co_return false;
    }
    co_return co_await _openExternalUrl(std::move(*address));
}

QCoro::Task<bool> MainService::openMoreActions()
{
    const std::optional<QUrl> address = m_config->externalLink(
        [](const AppLinksConfig& links) { return links.plans; }, m_links.website + QStringLiteral("#tarifs"));
    // openLink takes its address by value, so the task keeps its own copy after this plain
    // function has returned.
    return openLink(address);
}

QCoro::Task<bool> MainService::openWebsite()
{
    const std::optional<QUrl> address =
        m_config->externalLink([](const AppLinksConfig& links) { return links.site; }, m_links.website);
    return openLink(address);
}

QCoro::Task<bool> MainService::openTelegramBot()
{
    return _openExternalUrl(m_links.telegramBot);
}

QCoro::Task<bool> MainService::openContactEmail()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(m_links.supportEmail);
    try {
        // A false from either call, like an exception, leads on to the web mail.
        if (co_await m_launcher->canLaunch(mail) && co_await m_launcher->launch(mail)) {
            co_return true;
        }
    } catch (...) {
        // No mail program: the web mail below.
    }
    // Encoded here: QUrlQuery would leave a '+' of the address as is, which reads as a blank.
    const QByteArray compose = "https://" + QUrl::toAce(m_links.webMailHost) + "/mail/?view=cm&fs=1&to=" +
                               QUrl::toPercentEncoding(m_links.supportEmail);
    // The bytes are already encoded ('+' became "%2B"), so they are parsed as an encoded address.
    co_return co_await _openExternalUrl(QUrl::fromEncoded(compose, QUrl::StrictMode));
}

QCoro::Task<> MainService::openEmailApp()
{
    // No recipient: this is for reading mail, not writing it. The launcher's result is ignored, so
    // only an exception reaches the caller.
    co_await m_launcher->launch(QUrl(QStringLiteral("mailto:")));
}

}  // namespace tavix
