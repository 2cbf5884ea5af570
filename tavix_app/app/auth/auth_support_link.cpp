/*
 * Asks for confirmation before a support link is opened. openSupport() builds the two button
 * actions and the dialog's texts and shows the dialog detached; the opening itself happens later,
 * inside the confirm action.
 */
#include "tavix_app/app/auth/auth_support_link.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/common_ui/action_config.h"
#include "tavix_app/app/logic/detached_dialog.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"

namespace tavix {

namespace {

const QString logName = QStringLiteral("AuthSupportLink");

// Whether a browser opened is not shown.
QCoro::Task<> openIgnoringResult(AuthSupportLink::Opener open, QUrl link)
{
    // Both parameters are taken by value, so the coroutine frame keeps the callable alive across
    // the await.
    co_await open(std::move(link));
}

}  // namespace

AuthSupportLink::AuthSupportLink(NavigationService& navigation, Opener open, QString websiteUrl, QObject* parent)
    : QObject(parent), m_navigation(navigation), m_open(std::move(open)), m_websiteUrl(std::move(websiteUrl))
{
}

void AuthSupportLink::openSupport(const QUrl& link)
{
    ActionConfig actions;
    // Captures copies and the navigation service's address instead of this, so the action does not
    // depend on this object; the navigation service must outlive the dialog.
    actions.confirmAction = [navigation = &m_navigation, open = m_open, link]() {
        spawn(openIgnoringResult(open, link), logName);
        navigation->pop();
    };
    actions.cancelAction = [navigation = &m_navigation]() { navigation->pop(); };
    DialogRequest request;
    request.component = QStringLiteral("ConfirmationAlertDialog");
    if (const AppLocalizations* l = AppLocalizations::of()) {
        actions.cancelLabel = l->cancel();
        request.properties = {{QStringLiteral("title"), l->openSiteTitle()},
                              {QStringLiteral("message"), l->openSiteDescription()}};
    }
    // Inserted after the texts, because the assignment above replaces the whole map. Without
    // localizations the dialog still gets its actions.
    request.properties.insert(QStringLiteral("actionConfig"), QVariant::fromValue(actions));
    request.barrierDismissible = true;
    showDetachedDialog(m_navigation, std::move(request), logName);
}

}  // namespace tavix
