#pragma once
#include <QDateTime>
#include <QString>

namespace tavix::standin {

// Timestamps as the service writes them: ISO 8601 in UTC with "Z".
class ServiceTime {
public:
    static QDateTime now() { return QDateTime::currentDateTimeUtc(); }
    static QString text(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }
    static QString nowText() { return text(now()); }
    static QString daysFromNow(int days) { return text(now().addDays(days)); }
};

}  // namespace tavix::standin
