/*
 * Builds a device card's two lines from raw session fields and a text table that may be null. The
 * static functions decide the wording; the QML pair casts its object and forwards, so an object of
 * another type arrives as null.
 */
#include "tavix_app/app/settings/device_session_texts.h"

#include "domain/src/entity/device_session_model.h"
#include "shared/utils/formatters.h"
#include "tavix_app/l10n/app_localizations.h"

namespace tavix {

QString DeviceSessionTexts::title(const AppLocalizations* texts, const QString& deviceType, const QString& platform,
                                  const QString& browser)
{
    DeviceSessionModel session;
    session.deviceType = deviceType;
    session.platform = platform;
    session.browser = browser;
    // A temporary model is filled so that the rule for joining the fields stays in
    // DeviceSessionModel.
    const QString joined = session.title();
    if (!joined.isEmpty() || texts == nullptr) {
        return joined;
    }
    return texts->unknownDevice();
}

QString DeviceSessionTexts::statusLine(const AppLocalizations* texts, bool isCurrent, const QString& lastSeenAt)
{
    if (texts == nullptr) {
        return {};
    }
    // Being current wins over the time, which is then not even parsed.
    if (isCurrent) {
        return texts->currentDevice();
    }
    // A blank string skips the parser and ends like a failed parse, as an empty optional.
    const std::optional<QDateTime> seen = lastSeenAt.trimmed().isEmpty() ? std::nullopt : tryParseISODateToLocal(lastSeenAt);
    if (!seen) {
        return texts->lastLoginUnknown();
    }
    // A local time on 5 March 2024 ends in "05.03.2024".
    return texts->lastLogin() + QStringLiteral(": ") + seen->toString(QStringLiteral("dd.MM.yyyy"));
}

QString DeviceSessionTexts::titleOf(QObject* texts, const QString& deviceType, const QString& platform,
                                    const QString& browser) const
{
    return title(qobject_cast<AppLocalizations*>(texts), deviceType, platform, browser);
}

QString DeviceSessionTexts::statusLineOf(QObject* texts, bool isCurrent, const QString& lastSeenAt) const
{
    return statusLine(qobject_cast<AppLocalizations*>(texts), isCurrent, lastSeenAt);
}

}  // namespace tavix
