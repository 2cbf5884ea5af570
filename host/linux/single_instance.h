#pragma once

#include <QLocalServer>
#include <QObject>

#include <memory>

// One running program per user. The first start holds a lock on a file and listens on a local
// socket in the user's private runtime folder; a later start asks it to show its window.
// The lock is the system's own (flock): it ends with the process however the process ends, so a
// crashed first instance leaves nothing to detect, and taking it writes nothing to the disk.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance();
    ~SingleInstance() override;

    // True when this process is the first one; it then answers later starts.
    bool claim();
    // For a later start: asks the first one to show itself, then emits notified (also on failure).
    void notifyFirst();

signals:
    void showRequested();
    void notified();

private:
    void onConnection();

    QString m_socketPath;
    QString m_lockPath;
    int m_lockFd = -1;
    QLocalServer m_server;
};
