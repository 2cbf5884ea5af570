#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// One running program per user. The first start holds a lock file and listens on a local
// socket in the user's private runtime folder; a later start asks it to show its window.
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
    QLockFile m_lock;
    QLocalServer m_server;
};
