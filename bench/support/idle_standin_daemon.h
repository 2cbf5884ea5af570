#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavix::bench {

// The stand-in daemon beside a "host program", installed as a service on a free loopback port and
// idle, starting and stopping without delay; uninstalled at the end. Its runtime folder is this
// process's (VELTRA_DAEMON_RUNTIME_DIR), owned by it.
class IdleStandinDaemon {
public:
    explicit IdleStandinDaemon(const QString& standinPath);
    ~IdleStandinDaemon();
    IdleStandinDaemon(const IdleStandinDaemon&) = delete;
    IdleStandinDaemon& operator=(const IdleStandinDaemon&) = delete;

    // False when the service could not be installed.
    bool installed() const { return m_installed; }
    QString hostDir() const { return m_host.path(); }
    QString path() const { return m_path; }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_host;
    QString m_path;
    QString m_address;
    bool m_installed = false;
};

}  // namespace tavix::bench
