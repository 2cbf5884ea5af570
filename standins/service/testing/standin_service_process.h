#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace tavix::testing {

// The stand-in service as a child process on loopback HTTPS: its own data folder, the demo seed
// and few PBKDF2 iterations. Origins and the CA certificate are read from what it prints. Its
// control routes are called synchronously (tests only).
class StandinServiceProcess {
public:
    struct Reply {
        int status = 0;
        QByteArray body;
        QJsonValue json() const;
    };

    // The executable named by TAVIX_SERVICE_STANDIN; empty when that is not set.
    static QString executable();

    StandinServiceProcess() = default;
    ~StandinServiceProcess();
    StandinServiceProcess(const StandinServiceProcess&) = delete;
    StandinServiceProcess& operator=(const StandinServiceProcess&) = delete;

    // Starts the child and waits for "ready". False with error() when it did not come up.
    bool start(const QString& program = executable());
    const QString& error() const { return m_error; }

    const QStringList& origins() const { return m_origins; }
    QString apiBase(int index = 0) const { return m_origins.value(index) + QStringLiteral("/api"); }
    const QString& caPath() const { return m_caPath; }
    QList<QSslCertificate> caCertificates() const;

    // A control route ("/control/...") or any other path on the first origin.
    Reply call(const QByteArray& method, const QString& path, const QJsonValue& body = QJsonValue::Undefined,
               const QString& bearer = {});
    // A link the service handed out (a mail's approval link) opened as a browser would.
    Reply get(const QUrl& link);
    // Wipes the data, seeds the demo again, drops faults and the request journal.
    void reset();
    void addFault(QJsonObject rule);
    // Journal entries of API requests, optionally only those of one path ("/api/...").
    QJsonArray requests(const QString& path = {});
    // A header of such an entry, its name in any case; "" when the request had none.
    static QString header(const QJsonObject& entry, QStringView name);
    // The uploaded client-log batches and the mails sent (approval and reset links), oldest first.
    QJsonArray clientLogs();
    QJsonArray mails();
    // Requests held by a "hang" fault right now.
    int hungRequests();

private:
    Reply send(const QByteArray& method, const QUrl& url, const QJsonValue& body, const QString& bearer);
    QJsonArray items(const QString& path);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QStringList m_origins;
    QString m_caPath;
    QString m_error;
};

}  // namespace tavix::testing
