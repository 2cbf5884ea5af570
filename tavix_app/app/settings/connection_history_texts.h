#pragma once

#include "domain/src/entity/connection_history_model.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>

namespace tavix {

class AppLocalizations;

// What a history card and the day titles say, from one entry and the interface language.
class ConnectionHistoryTexts {
public:
    struct StatusLook {
        QString text;
        QColor color;
        bool centreDot = false;

        bool operator==(const StatusLook&) const = default;
    };

    explicit ConnectionHistoryTexts(const AppLocalizations& texts);

    // "Today", "Yesterday" (calendar days before `today`), else the day as "d MMMM yyyy".
    QString dayLabel(QDate day, QDate today) const;
    // The local start as "d MMM, HH:mm", " - " and "Now" while it runs, else the end as "HH:mm";
    // an unknown duration ends "—". "" when the start cannot be read.
    QString periodText(const ConnectionHistoryModel& entry) const;
    // "1 h 2 min"; "Online: " first while it runs. A negative duration counts as none.
    QString durationText(const ConnectionHistoryModel& entry) const;
    StatusLook status(ConnectionHistoryStatus status) const;

private:
    const AppLocalizations& m_texts;
    QLocale m_locale;
};

}  // namespace tavix
