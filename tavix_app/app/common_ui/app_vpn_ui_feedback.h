#pragma once

#include "tavix_app/app/logic/vpn/vpn_ui_feedback.h"

namespace tavix {

class AppLocalizations;
class NavigationService;

// What the VPN services show, through the navigation facade, in the texts of the current language.
class AppVpnUiFeedback final : public VpnUiFeedback {
public:
    explicit AppVpnUiFeedback(NavigationService& navigation);

    void showSnackBar(const QString& key, const QStringList& arguments = {}, bool isError = true) override;
    void showMessage(const QString& text, bool isError = true) override;
    QString text(const QString& key, const QStringList& arguments = {}) const override;
    QCoro::Task<bool> confirm(DialogRequest dialog) override;
    std::optional<QString> parseRemoteError(const RemoteException& error, const QString& fallbackKey) override;
    QString languageCode() const override;

    // The text of a key of the table: a constant, or a message filled with the arguments in order.
    // None for an unknown key or a wrong number of arguments.
    static std::optional<QString> textOf(const AppLocalizations& texts, const QString& key,
                                         const QStringList& arguments = {});

private:
    NavigationService* m_navigation;
};

}  // namespace tavix
