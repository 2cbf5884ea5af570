#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// What the support tickets list computes for its rows.
class TicketsViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // The bell's colour for a ticket's priority number: 2 green, 3 amber, 4 red, anything else grey.
    Q_INVOKABLE static QColor getPriorityColor(qint64 priority);
};

}  // namespace tavix
