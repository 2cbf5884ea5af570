#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tavix {

// Starts work that nobody awaits. An exception that escapes it is logged at error level
// under the given name (and so reported), never lost.
void spawn(QCoro::Task<> task, const QString& name);

}  // namespace tavix
