#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// What a ticket's conversation computes for its messages.
class ChatScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // A message's server time as "HH:mm", two blanks, "dd.MM.yyyy" in local time. A text without
    // a zone is local time already; one with "Z" or an offset is converted. A text that is no
    // date-time is shown as it came.
    Q_INVOKABLE static QString formatDate(const QString& created);
};

}  // namespace tavix
