#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class AppLocalizations;

// The two lines of a device card. Views pass `L10n.t`, so a change of language redraws them.
class DeviceSessionTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The session's device, platform and browser, or "Unknown device" when all are blank.
    static QString title(const AppLocalizations* texts, const QString& deviceType, const QString& platform,
                         const QString& browser);
    // "Current device"; else "Last login: unknown" for a missing or unreadable time; else the last
    // login's local day as dd.MM.yyyy.
    static QString statusLine(const AppLocalizations* texts, bool isCurrent, const QString& lastSeenAt);

    // The same for QML, with the text table as `L10n.t`.
    Q_INVOKABLE QString titleOf(QObject* texts, const QString& deviceType, const QString& platform,
                                const QString& browser) const;
    Q_INVOKABLE QString statusLineOf(QObject* texts, bool isCurrent, const QString& lastSeenAt) const;
};

}  // namespace tavix
