#include "data/src/repositories/source/preference/session_bus_lookup.h"

#include <QFile>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavix {

bool sessionBusFindable(const QProcessEnvironment& environment)
{
#if defined(Q_OS_LINUX)
    // libdbus takes an empty address as none.
    if (!environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        return true;
    }
    // It uses the runtime folder's socket only when the user owns it.
    const QString runtimeDirectory = QStringLiteral("XDG_RUNTIME_DIR");
    if (environment.contains(runtimeDirectory)) {
        const QByteArray socket = QFile::encodeName(environment.value(runtimeDirectory) + QStringLiteral("/bus"));
        struct stat info {};
        if (::stat(socket.constData(), &info) == 0 && info.st_uid == ::getuid() && S_ISSOCK(info.st_mode)) {
            return true;
        }
    }
    // Its last resort, autolaunch, starts a bus only for an X display.
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty();
#else
    Q_UNUSED(environment);
    return true;
#endif
}

}  // namespace tavix
