#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix::ActiveDialog {
Q_NAMESPACE
QML_ELEMENT

// The overlay dialog the desktop shell shows.
enum Value { none, logout, deleteAccount, deleteAccountEmailSent, feedback };
Q_ENUM_NS(Value)

QString toString(Value dialog);

}  // namespace tavix::ActiveDialog
