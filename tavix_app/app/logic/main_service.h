#pragma once

#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>

namespace tavix {

class AppConfigStore;
class FetchIsAuthUseCase;
class UrlLauncher;

// The main navigation state and the actions that leave the application (links, chat bot, e-mail).
class MainService final : public QObject {
    Q_OBJECT
public:
    struct Links {
        QString website;       // the service's web site; the tariffs are its "#tarifs" fragment
        QString supportEmail;  // recipient of "mailto"
        QString webMailHost;   // public web mail for systems without a mail program
        QUrl telegramBot;      // the support chat bot
    };
    // The built-in addresses (settings of the build).
    static Links builtInLinks(QUrl telegramBot);

    MainService(std::shared_ptr<FetchIsAuthUseCase> isAuthUseCase, AppConfigStore& config,
                std::shared_ptr<UrlLauncher> launcher, Links links, QObject* parent = nullptr);
    ~MainService() override;

    bool isAuth() const { return m_isAuth; }
    int indexCurrentNavigationBlock() const { return m_indexCurrentNavigationBlock; }
    SidebarItems::Value navigationOpenBlock() const { return m_navigationOpenBlock; }
    SettingsMenuItems::Value settingsOpenMenu() const { return m_settingsOpenMenu; }
    SettingsMenuItems::Value personalSettingsOpenMenu() const { return m_personalSettingsOpenMenu; }

    QCoro::Task<> fetchIsAuth();
    void setNavigationBlock(SidebarItems::Value item, int index);
    void setSettingsNavigationMenu(SettingsMenuItems::Value item);
    void setPersonalSettingsNavigationMenu(SettingsMenuItems::Value item);

    // Only https addresses (server links pass through here).
    QCoro::Task<bool> openExternalUrl(QString text);
    QCoro::Task<bool> openMoreActions();
    QCoro::Task<bool> openWebsite();
    QCoro::Task<bool> openTelegramBot();
    QCoro::Task<bool> openContactEmail();
    // A failure is passed on.
    QCoro::Task<> openEmailApp();

signals:
    void isAuthChanged();
    void navigationChanged();

private:
    QCoro::Task<bool> _openExternalUrl(QUrl address);
    QCoro::Task<bool> openLink(std::optional<QUrl> address);

    std::shared_ptr<FetchIsAuthUseCase> m_fetchIsAuth;
    AppConfigStore* m_config;
    std::shared_ptr<UrlLauncher> m_launcher;
    Links m_links;
    bool m_isAuth = false;
    int m_indexCurrentNavigationBlock = 0;
    SidebarItems::Value m_navigationOpenBlock = SidebarItems::home;
    SettingsMenuItems::Value m_settingsOpenMenu = SettingsMenuItems::settings;
    SettingsMenuItems::Value m_personalSettingsOpenMenu = SettingsMenuItems::refferals;
};

}  // namespace tavix
