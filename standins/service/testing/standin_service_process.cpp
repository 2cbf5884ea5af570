/*
 * Runs the service as a child process and talks to it over HTTPS for tests. start() launches it
 * and parses its printed lines into origins and a CA path, which later calls depend on. Requests
 * go through send(), which blocks in a local event loop until the reply has finished. The control
 * helpers are thin wrappers that pick a path and unpack the JSON answer.
 */
#include "standins/service/testing/standin_service_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrlQuery>

#include "shared/json/json_reader.h"

#if defined(Q_OS_LINUX)
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace tavix::testing {

// A body that does not parse gives Undefined, which stays distinct from a valid JSON null.
QJsonValue StandinServiceProcess::Reply::json() const
{
    try {
        return JsonReader::parseValue(body);
    } catch (...) {
        return QJsonValue::Undefined;
    }
}

QString StandinServiceProcess::executable()
{
    return qEnvironmentVariable("TAVIX_SERVICE_STANDIN");
}

StandinServiceProcess::~StandinServiceProcess()
{
    // The child is killed and waited for here, before the members are destroyed, because m_dir
    // then removes the folder the child was writing to.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool StandinServiceProcess::start(const QString& program)
{
    if (program.isEmpty()) {
        m_error = QStringLiteral("TAVIX_SERVICE_STANDIN is not set");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    // Keeps error output away from the lines parsed below; it is read only for the failure
    // message.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
#if defined(Q_OS_LINUX)
    // The service ends with the test or benchmark that started it, even one that crashed.
    m_process->setChildProcessModifier([parent = ::getpid()]() {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent's pid was captured before the fork, so an orphaned child sees a different one
        // here.
        if (::getppid() != parent) {
            ::_exit(1);  // the parent went before the line above took effect
        }
    });
#endif
    // Port 0 avoids clashes between services running side by side, which is why the real origins
    // have to be read from the output.
    m_process->start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), m_dir.path(),
                               QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--pbkdf2-iterations"),
                               QStringLiteral("1000")});
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return false;
    }
    // Startup output is a handful of lines ending in "ready".
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    // A read may end in the middle of a line, so the whole text gathered so far is searched. The
    // leading newline makes "ready" count only at the start of a line.
    while (!output.contains("\nready") && !deadline.hasExpired()) {
        // The 30 seconds cover the whole startup, not each read. A child that exits early makes
        // this return false and ends the wait at once.
        if (!m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        output += m_process->readAllStandardOutput();
    }
    if (!output.contains("\nready")) {
        m_error = QStringLiteral("no ready line: ") + QString::fromUtf8(output + m_process->readAllStandardError());
        return false;
    }
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // "base: " is 6 characters and "/api" is 4, so "base: ORIGIN/api" is stored as "ORIGIN".
        // Callers supply "/api" in their own paths, and control routes do without it.
        if (line.startsWith(QLatin1String("base: "))) {
            QString base = line.mid(6);
            if (base.endsWith(QLatin1String("/api"))) {
                base.chop(4);
            }
            m_origins.push_back(base);
        } else if (line.startsWith(QLatin1String("CA certificate: "))) {
            m_caPath = line.mid(16);
        }
    }
    // Both are needed: without an origin there is nothing to call, and without the CA the TLS
    // handshake would fail.
    if (m_origins.isEmpty() || m_caPath.isEmpty()) {
        m_error = QStringLiteral("no origin or CA in: ") + QString::fromUtf8(output);
        return false;
    }
    return true;
}

QList<QSslCertificate> StandinServiceProcess::caCertificates() const
{
    return QSslCertificate::fromPath(m_caPath);
}

StandinServiceProcess::Reply StandinServiceProcess::call(const QByteArray& method, const QString& path,
                                                         const QJsonValue& body, const QString& bearer)
{
    return send(method, QUrl(m_origins.value(0) + path), body, bearer);
}

StandinServiceProcess::Reply StandinServiceProcess::get(const QUrl& link)
{
    return send("GET", link, QJsonValue::Undefined, {});
}

StandinServiceProcess::Reply StandinServiceProcess::send(const QByteArray& method, const QUrl& url, const QJsonValue& body,
                                                         const QString& bearer)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Adds the service's CA to the default ones for this request alone, so normal certificate
    // checking stays on.
    tls.addCaCertificates(caCertificates());
    request.setSslConfiguration(tls);
    if (!bearer.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    }
    QByteArray data;
    // Undefined means no body and no content type. Otherwise the body should be an object or an
    // array, the two shapes written here.
    if (!body.isUndefined()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        data = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    }
    QNetworkReply* reply = network.sendCustomRequest(request, method, data);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, so entering the loop then
    // would block forever.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // The status is 0 when no HTTP response arrived, for example after a refused connection or a
    // TLS error.
    Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return result;
}

void StandinServiceProcess::reset()
{
    call("POST", QStringLiteral("/control/reset"), QJsonObject{{QStringLiteral("seed"), QStringLiteral("demo")}});
}

void StandinServiceProcess::addFault(QJsonObject rule)
{
    call("POST", QStringLiteral("/control/faults"), rule);
}

QJsonArray StandinServiceProcess::items(const QString& path)
{
    const QJsonValue json = call("GET", path).json();
    // Accepts a bare array as well as an object with "_items". Any other answer, an error reply
    // included, comes back as an empty array.
    return json.isArray() ? json.toArray() : json.toObject().value(QStringLiteral("_items")).toArray();
}

QJsonArray StandinServiceProcess::requests(const QString& path)
{
    // Slashes are encoded too: "/api/faq" is sent as "%2Fapi%2Ffaq". An empty path leaves the
    // filter out.
    const QString query = path.isEmpty() ? QString() : QStringLiteral("?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path));
    return items(QStringLiteral("/control/requests") + query);
}

QString StandinServiceProcess::header(const QJsonObject& entry, QStringView name)
{
    const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
    // QJsonObject looks keys up by exact case, so the names are compared one by one.
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            return it.value().toString();
        }
    }
    return {};
}

QJsonArray StandinServiceProcess::clientLogs()
{
    return items(QStringLiteral("/control/client_logs"));
}

QJsonArray StandinServiceProcess::mails()
{
    return items(QStringLiteral("/control/mails"));
}

int StandinServiceProcess::hungRequests()
{
    // A missing or non-numeric field reads as 0.
    return call("GET", QStringLiteral("/control/faults")).json().toObject().value(QStringLiteral("hung_requests")).toInt();
}

}  // namespace tavix::testing
