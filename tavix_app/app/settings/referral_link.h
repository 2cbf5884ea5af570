#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavix {

class AppConfigStore;

// The partner link: the configured sign-up link, or the web panel's sign-up page while no
// configuration is held, with the account's code as "refCode".
class ReferralLink {
public:
    // The panel origin with its path replaced by "/authentication/signup"; none when the origin
    // is no address.
    static std::optional<QString> signUpFallback(const QString& panelOrigin);
    // The link with "refCode" set to `code` (one value per key, an earlier "refCode" replaced); the
    // query is written out again with every value percent-encoded, '+' included.
    static QUrl withRefCode(const QUrl& link, const QString& code);
    // The whole link, or none when the configuration gives no usable https address.
    static std::optional<QUrl> partnerLink(const AppConfigStore& config, const QString& panelOrigin, const QString& code);
    // What the field shows: "?refCode=" and the code as it is.
    static QString displayText(const QString& code);
};

}  // namespace tavix
