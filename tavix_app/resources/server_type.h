#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix::ServerType {
Q_NAMESPACE
QML_ELEMENT

// The access class of a server list section and of a plan group.
enum Value { free, premium, vip };
Q_ENUM_NS(Value)

QString toString(Value type);

}  // namespace tavix::ServerType
