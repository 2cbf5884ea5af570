/*
 * Decides by a file lock which process is first and carries the show request over a local socket.
 * The first one claims the lock and then listens; a later one fails to claim, connects, writes one
 * line and hangs up. Both work out the same paths from the runtime folder and the user id.
 */
#include "host/linux/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString runtimeFolder()
{
    // The runtime folder is the user's own (mode 0700), so no other user can take the name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString baseName()
{
    // The user id keeps users apart where the folder falls back to the shared temporary one.
    return QStringLiteral("TavixVPN.SingleInstance-%1").arg(::getuid());
}

constexpr char showMessage[] = "show\n";

}  // namespace

SingleInstance::SingleInstance()
    : m_socketPath(QDir(runtimeFolder()).filePath(baseName())),
      m_lockPath(QDir(runtimeFolder()).filePath(baseName() + QStringLiteral(".lock")))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

bool SingleInstance::claim()
{
    if (m_lockFd < 0) {
        // O_CLOEXEC matters: a child program that inherited the descriptor would hold the lock
        // after this process has ended.
        m_lockFd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    // The lock decides; a socket file left by a crashed first instance is then safe to replace.
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    m_server.listen(m_socketPath);
    return true;
}

void SingleInstance::notifyFirst()
{
    auto* socket = new QLocalSocket(this);
    auto done = [this, socket]() {
        // An error and a disconnect can both arrive for one socket; the property makes notified()
        // fire once.
        if (socket->property("reported").toBool()) {
            return;
        }
        socket->setProperty("reported", true);
        socket->deleteLater();
        emit notified();
    };
    connect(socket, &QLocalSocket::connected, socket, [socket]() {
        socket->write(showMessage);
        socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, this, done);
    connect(socket, &QLocalSocket::errorOccurred, this, done);
    socket->connectToServer(m_socketPath);
}

void SingleInstance::onConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            if (socket->readAll().contains("show")) {
                emit showRequested();
            }
        });
    }
}
