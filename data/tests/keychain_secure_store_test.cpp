/*
 * Runs KeychainSecureStore in three settings: a real keyring on a private D-Bus session, a bus
 * address with no listener, and no session bus at all. Each setting is a pair of tests. The outer
 * one prepares the environment and starts a child process, and the DISABLED_ one makes the store
 * calls inside it; the prefix keeps gtest from running that half in a normal run, where it would
 * meet the user's own session. The outer test judges the child by its exit code and shows its
 * output on failure. Where no keychain can answer, read and write must both throw
 * SecureStoreUnavailable.
 */
#include "data/src/repositories/source/preference/keychain_secure_store.h"
#include "child_test.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;

namespace {

// A private D-Bus session with an unlocked gnome-keyring, torn down with the fixture. The
// keyring daemon leaves when its bus goes away.
class PrivateKeyring {
public:
    // Empty when it is up; otherwise why it could not start.
    QString start()
    {
        // Looked up first so that a machine without these programs gets a reason to skip and not a
        // failure.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            return QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed");
        }
        const QString runtime = QDir(m_home.path()).filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        // The runtime folder is opened to its owner only, as the XDG rules ask for
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home, data and runtime folders all point into the temporary folder, so the daemon
        // creates its keyring there and leaves the user's own alone.
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(m_home.path()).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        m_bus.setProcessEnvironment(env);
        // Without --nofork the daemon would detach and m_bus could no longer stop it. The address
        // is printed on descriptor 1, the standard output read below.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000)) {
            return QStringLiteral("dbus-daemon did not start: %1").arg(QString::fromUtf8(m_bus.readAllStandardError()));
        }
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        // The address is known only once the bus runs. The keyring daemon needs it to join this
        // bus and not the user's.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);

        QProcess keyring;
        keyring.setProcessEnvironment(env);
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
        if (!keyring.waitForStarted()) {
            return QStringLiteral("gnome-keyring-daemon did not start");
        }
        keyring.write("test-password");
        // The daemon reads the unlock password from its input until the end, so the channel must
        // be closed or it would keep waiting.
        keyring.closeWriteChannel();
        // The launcher returns once the daemon serves the bus.
        if (!keyring.waitForFinished(15000) || keyring.exitCode() != 0) {
            return QStringLiteral("gnome-keyring-daemon failed: %1").arg(QString::fromUtf8(keyring.readAllStandardError()));
        }
        return {};
    }

    // Filled in by start(), so it is meaningful only after start() has returned an empty string.
    const QString& address() const { return m_address; }

    ~PrivateKeyring()
    {
        // The bus may never have started, for example when start() returned early.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            // Waits until the process is gone, so that it no longer uses the folder when m_home
            // removes it.
            m_bus.waitForFinished();
        }
    }

private:
    // Declared first and so destroyed last, after the bus process that works inside it.
    QTemporaryDir m_home;
    QProcess m_bus;
    QString m_address;
};

// Child side: runs on the private bus named in its environment. A separate process, because
// GLib ends a process whose session bus goes away.
TEST(KeychainSecureStoreIntegration, DISABLED_RoundTrip)
{
    KeychainSecureStore store(QStringLiteral("TavixVPN-test"));
    // A key that was never stored reads as no value and doesn't throw; the exception is kept for a
    // keychain that can't be reached.
    EXPECT_EQ(await(store.read(QStringLiteral("client_log_identity_v1"))), std::nullopt);
    await(store.write(QStringLiteral("client_log_identity_v1"), QStringLiteral("{\"device_id\":\"d\",\"seq\":256}")));
    await(store.write(QStringLiteral("randomKey"), QStringLiteral("a2V5")));
    EXPECT_EQ(await(store.read(QStringLiteral("client_log_identity_v1"))), QStringLiteral("{\"device_id\":\"d\",\"seq\":256}"));
    // A second write under the same key must replace the value, not add another item beside it.
    await(store.write(QStringLiteral("randomKey"), QStringLiteral("bmV3")));
    EXPECT_EQ(await(store.read(QStringLiteral("randomKey"))), QStringLiteral("bmV3"));
    await(store.remove(QStringLiteral("randomKey")));
    await(store.remove(QStringLiteral("randomKey")));  // removing a missing item succeeds
    EXPECT_EQ(await(store.read(QStringLiteral("randomKey"))), std::nullopt);
    // A second store under the same name finds the value, so it doesn't live only in the first
    // object.
    KeychainSecureStore again(QStringLiteral("TavixVPN-test"));
    EXPECT_EQ(await(again.read(QStringLiteral("client_log_identity_v1"))), QStringLiteral("{\"device_id\":\"d\",\"seq\":256}"));
}

TEST(KeychainSecureStoreIntegration, RoundTripAgainstGnomeKeyring)
{
    PrivateKeyring keyring;
    if (const QString why = keyring.start(); !why.isEmpty()) {
        GTEST_SKIP() << "No private keyring: " << why.toStdString();
    }
    const ChildTest child = runChildTest(QStringLiteral("KeychainSecureStoreIntegration.DISABLED_RoundTrip"),
                                         {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address()}});
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    // A gtest run whose filter matches nothing also exits with 0. This line proves that the child
    // test really ran.
    EXPECT_TRUE(child.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << child.output.toStdString();
}

// Child side: a session bus address where nothing listens.
TEST(KeychainWithoutService, DISABLED_ReportsUnavailable)
{
    KeychainSecureStore store(QStringLiteral("TavixVPN-test"));
    EXPECT_THROW(await(store.read(QStringLiteral("x"))), SecureStoreUnavailable);
    EXPECT_THROW(await(store.write(QStringLiteral("x"), QStringLiteral("y"))), SecureStoreUnavailable);
#if defined(Q_OS_LINUX)
    // Nothing was loaded to learn that no keychain can answer.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    // The maps file lists the path of each library mapped into the process, so a loaded libsecret
    // would show up by name.
    EXPECT_FALSE(maps.readAll().contains("libsecret"));
#endif
}

TEST(KeychainWithoutService, ReportsUnavailableSoTheFileTakesOver)
{
    QTemporaryDir dir;
    // The address names a socket in a new, empty folder, so connecting to it must fail.
    const ChildTest child = runChildTest(QStringLiteral("KeychainWithoutService.DISABLED_ReportsUnavailable"),
                                         {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                           QStringLiteral("unix:path=") + QDir(dir.path()).filePath(QStringLiteral("none"))}});
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
}

// Child side: no address, no bus socket in the runtime folder, no X display.
TEST(KeychainWithoutSessionBus, DISABLED_ReportsUnavailableWithoutConnecting)
{
    KeychainSecureStore store(QStringLiteral("TavixVPN-test"));
    EXPECT_THROW(await(store.read(QStringLiteral("x"))), SecureStoreUnavailable);
    EXPECT_THROW(await(store.write(QStringLiteral("x"), QStringLiteral("y"))), SecureStoreUnavailable);
#if defined(Q_OS_LINUX)
    // Qt's D-Bus thread was never started for a bus that libdbus cannot find.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Linux keeps one folder per thread here, and its comm file holds the thread's name. The
    // comparison uses the start of the name because the file ends with a line break and long names
    // are cut.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        ASSERT_TRUE(name.open(QIODevice::ReadOnly));
        EXPECT_FALSE(name.readAll().startsWith("QDBus")) << task.toStdString();
    }
#endif
}

TEST(KeychainWithoutSessionBus, ReportsUnavailableSoTheFileTakesOver)
{
    QTemporaryDir runtime;
    // Closes each way libdbus has to find a session bus: the address variable is blank, the
    // runtime folder is new and holds no socket, and without a display there is nothing to look
    // one up through.
    const ChildTest child = runChildTest(QStringLiteral("KeychainWithoutSessionBus.DISABLED_ReportsUnavailableWithoutConnecting"),
                                         {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString()},
                                          {QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()},
                                          {QStringLiteral("DISPLAY"), QString()}});
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << child.output.toStdString();
}

}  // namespace
