#pragma once

#include <QProcessEnvironment>

namespace tavix {

// Whether libdbus could find a session bus to connect to in `environment`, by its own lookup: the
// address in DBUS_SESSION_BUS_ADDRESS, else the user's socket "bus" in XDG_RUNTIME_DIR, else a bus
// it would start for the X display. When this is false, connecting is bound to fail, and trying
// costs a thread and its memory for the rest of the run. (Linux.)
bool sessionBusFindable(const QProcessEnvironment& environment);

}  // namespace tavix
