/*
 * Decides whether a caught error means that the device or its user refused the VPN permission. The
 * error is rethrown to learn its type, then its code and message text are matched.
 */
#include "tavix_app/app/logic/vpn/vpn_permission_error_classifier.h"

#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QStringList>

namespace tavix {

bool VpnPermissionErrorClassifier::isExpectedDeviceError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError& e) {
        if (e.code().toLower() != QLatin1String("vpn_permission_failed")) {
            return false;
        }
        // Our platform errors carry no details: that part reads as null.
        const QString text = (e.message() + QStringLiteral(" null")).toLower();
        // The text was lower-cased above, so a marker must be lower case to match. It may sit
        // anywhere in the text: "Failed: User Denied" becomes "failed: user denied null" and
        // counts.
        static const QStringList markers = {
            QStringLiteral("permission denied"),
            QStringLiteral("not authorized"),
            QStringLiteral("authorization denied"),
            QStringLiteral("user denied"),
            QStringLiteral("user canceled"),
            QStringLiteral("user cancelled"),
            QStringLiteral("ossystemextensionerrordomain 10"),
            QStringLiteral("ossystemextensionerrordomain 11"),
            QStringLiteral("ossystemextensionerrordomain 13"),
            QStringLiteral("singboxsystemextension 2"),
            QStringLiteral("timed out waiting for system extension approval"),
        };
        for (const QString& marker : markers) {
            if (text.contains(marker)) {
                return true;
            }
        }
    } catch (...) {
    }
    // Reached by other exception types and by a permission failure whose message holds none of the
    // markers.
    return false;
}

}  // namespace tavix
