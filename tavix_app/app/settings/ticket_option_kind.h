#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavix::TicketOptionKind {
Q_NAMESPACE
QML_ELEMENT

// Which list the new-ticket form's option picker shows; `none` shows nothing.
enum Value { none, priority, department };
Q_ENUM_NS(Value)

// The kind a route extra's value names; anything else than a known kind is none.
inline Value fromVariant(const QVariant& value)
{
    // A number or the enumeration itself (QML hands enumerations over as numbers).
    const QMetaType type = value.metaType();
    const bool numeric = (type.flags() & QMetaType::IsEnumeration) || type.id() == QMetaType::Int
                         || type.id() == QMetaType::LongLong || type.id() == QMetaType::Double;
    bool isNumber = false;
    const int number = numeric ? value.toInt(&isNumber) : 0;
    if (!isNumber) {
        return none;
    }
    return number == priority ? priority : number == department ? department : none;
}

}  // namespace tavix::TicketOptionKind
