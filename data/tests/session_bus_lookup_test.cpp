/*
 * Checks, on Linux, whether a session bus counts as findable from environment variables alone.
 * Each case describes an environment, the test builds it from real temporary folders and asks the
 * function once. The address comes first, then a socket named bus in the runtime folder, then an X
 * display. No bus daemon is needed, since a listening local socket stands for one.
 */
#include "data/src/repositories/source/preference/session_bus_lookup.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tavix;

#if defined(Q_OS_LINUX)

namespace {

// Tells apart a variable that is not set, a folder without a bus entry, one with a real socket and
// one with a regular file of that name.
enum class RuntimeDir { unset, empty, withSocket, withFile };

// In the optional fields nullopt leaves the variable out, while a null QString sets it to an empty
// value; both must count as absent.
struct BusCase {
    const char* name;
    std::optional<QString> address;
    RuntimeDir runtime;
    std::optional<QString> display;
    bool findable;
};

TEST(SessionBusLookup, FollowsLibdbusLookupOrder)
{
    QTemporaryDir withSocket;
    QLocalServer bus;
    // Listening creates the socket file, and the server must live until the loop ends because
    // closing it removes that file.
    ASSERT_TRUE(bus.listen(QDir(withSocket.path()).filePath(QStringLiteral("bus"))));
    QTemporaryDir withFile;
    QFile plain(QDir(withFile.path()).filePath(QStringLiteral("bus")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    QTemporaryDir empty;

    const QString none = QStringLiteral("unix:path=/nonexistent/bus");
    const BusCase cases[] = {
        // An address is used as given, even one where nothing listens: the connection then fails.
        {"address", none, RuntimeDir::unset, std::nullopt, true},
        {"empty address is none", QString(), RuntimeDir::unset, std::nullopt, false},
        {"user bus socket", std::nullopt, RuntimeDir::withSocket, std::nullopt, true},
        {"empty address, user bus socket", QString(), RuntimeDir::withSocket, std::nullopt, true},
        {"no socket in the runtime folder", std::nullopt, RuntimeDir::empty, std::nullopt, false},
        {"a plain file is no socket", std::nullopt, RuntimeDir::withFile, std::nullopt, false},
        {"autolaunch for an X display", std::nullopt, RuntimeDir::empty, QStringLiteral(":0"), true},
        {"empty display", std::nullopt, RuntimeDir::unset, QString(), false},
        {"nothing at all", std::nullopt, RuntimeDir::unset, std::nullopt, false},
    };
    for (const BusCase& c : cases) {
        // A default constructed environment is empty, so variables of the machine running the test
        // cannot change the result.
        QProcessEnvironment env;
        if (c.address) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *c.address);
        }
        switch (c.runtime) {
        case RuntimeDir::unset:
            break;
        case RuntimeDir::empty:
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), empty.path());
            break;
        case RuntimeDir::withSocket:
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), withSocket.path());
            break;
        case RuntimeDir::withFile:
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), withFile.path());
            break;
        }
        if (c.display) {
            env.insert(QStringLiteral("DISPLAY"), *c.display);
        }
        EXPECT_EQ(sessionBusFindable(env), c.findable) << c.name;
    }
}

}  // namespace

#endif
