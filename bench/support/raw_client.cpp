/*
 * Performs the connection steps with plain blocking calls: HTTP through one network manager and
 * gRPC over one channel to the daemon, plus separate processes of the daemon's executable. signIn
 * must come first, since its token authorizes later API calls. connect then orders a
 * configuration, fetches it, has a worker check it and hands it to the service, polling until it
 * has started; stop ends the service and waits for the idle state.
 */
#include "bench/support/raw_client.h"

#include "bench/support/bench_util.h"
#include "veltra_singbox_client/src/grpc/daemon_channel.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>

#include <chrono>

namespace tavix::bench {

namespace {

std::chrono::system_clock::time_point deadline()
{
    return std::chrono::system_clock::now() + std::chrono::seconds(10);
}

}  // namespace

RawClient::RawClient(QString apiBase, const QList<QSslCertificate>& ca, QString daemonPath, const QString& daemonAddress,
                     QJsonObject order)
    : m_apiBase(std::move(apiBase)),
      m_daemonPath(std::move(daemonPath)),
      m_order(std::move(order)),
      m_channel(createDaemonChannel(daemonAddress))
{
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.addCaCertificates(ca);
}

// Sent without authorization because no token exists yet. A failed request or a reply without a
// token leaves it empty, which gives false.
bool RawClient::signIn(const QString& user, const QString& password)
{
    const QByteArray login = http("POST", m_apiBase + QStringLiteral("/auth/login"),
                                  {{QStringLiteral("username"), user}, {QStringLiteral("password"), password}}, false);
    m_token = QJsonDocument::fromJson(login).object().value(QStringLiteral("token")).toString();
    return !m_token.isEmpty();
}

// Returns the body whatever the outcome; callers notice a failure only through what they parse
// from it. With an empty object, neither a body nor a content type is sent.
QByteArray RawClient::http(const QByteArray& method, const QString& url, const QJsonObject& body, bool authorized)
{
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(m_tls);
    if (authorized) {
        request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    }
    QByteArray data;
    if (!body.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        data = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, data);
    runUntil([reply] { return reply->isFinished(); });
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

QByteArray RawClient::api(const QByteArray& method, const QString& path, const QJsonObject& body)
{
    return http(method, m_apiBase + path, body);
}

QString RawClient::order()
{
    const QByteArray reply = api("POST", QStringLiteral("/network/start"), m_order);
    return QJsonDocument::fromJson(reply).object().value(QStringLiteral("sub_url")).toString();
}

// Runs the status command to its end, then asks the running daemon for its info; both answers are
// discarded.
void RawClient::permission()
{
    QProcess status;
    status.start(m_daemonPath, {QStringLiteral("service"), QStringLiteral("status")});
    runUntil([&] { return status.state() == QProcess::NotRunning; });
    grpc::ClientContext context;
    context.set_deadline(deadline());
    google::protobuf::Empty request;
    singbox_desktop::DaemonInfo info;
    control()->GetDaemonInfo(&context, request, &info);
}

// Takes one message from the status stream as the current state. The stream is cancelled before
// Finish, which would otherwise wait for the server to end it. If nothing arrives, the message's
// default status is returned.
daemon::ServiceStatus::Type RawClient::state()
{
    grpc::ClientContext context;
    context.set_deadline(deadline());
    google::protobuf::Empty request;
    auto reader = daemon::StartedService::NewStub(m_channel)->SubscribeServiceStatus(&context, request);
    daemon::ServiceStatus status;
    reader->Read(&status);
    context.TryCancel();
    reader->Finish();
    return status.status();
}

void RawClient::check(const QByteArray& config)
{
    // Killed afterwards and left to end on its own, as the product does.
    auto* worker = new QProcess;
    QObject::connect(worker, &QProcess::finished, worker, &QObject::deleteLater);
    worker->start(m_daemonPath, {QStringLiteral("worker"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    // The worker is given port 0 and prints the port it got, so its first line must arrive before
    // connecting; the state test ends the wait if it exits early.
    runUntil([&] { return worker->canReadLine() || worker->state() == QProcess::NotRunning; });
    const QByteArray line = worker->readLine().trimmed();
    auto channel = createDaemonChannel(QStringLiteral("127.0.0.1:") + QString::fromLatin1(line.mid(6)));
    grpc::ClientContext context;
    context.set_deadline(deadline());
    singbox_desktop::ConfigContent content;
    content.set_content(config.toStdString());
    google::protobuf::Empty reply;
    singbox_desktop::ApplicationService::NewStub(channel)->CheckConfig(&context, content, &reply);
    worker->kill();
}

void RawClient::startService(const QByteArray& config)
{
    grpc::ClientContext context;
    context.set_deadline(deadline());
    singbox_desktop::StartServiceRequest request;
    request.set_configcontent(config.toStdString());
    request.mutable_options()->set_networkmode(singbox_desktop::NETWORK_MODE_VPN);
    google::protobuf::Empty reply;
    control()->StartService(&context, request, &reply);
}

void RawClient::stop()
{
    grpc::ClientContext context;
    context.set_deadline(deadline());
    google::protobuf::Empty request;
    google::protobuf::Empty reply;
    daemon::ManagedService::NewStub(m_channel)->StopService(&context, request, &reply);
    // The return of StopService isn't taken as proof of the stop: each pass opens a fresh status
    // stream until the daemon reports idle, and only then is the API told.
    while (state() != daemon::ServiceStatus::IDLE) {
    }
    api("POST", QStringLiteral("/network/stop"));
}

void RawClient::connect()
{
    api("GET", QStringLiteral("/system/status"));
    const QString subUrl = order();
    permission();
    // The order's address is complete, so it bypasses api, which would put the base in front.
    const QByteArray config = http("GET", subUrl, {}, false);
    state();
    check(config);
    startService(config);
    while (state() != daemon::ServiceStatus::STARTED) {
    }
}

// Takes an address obtained beforehand, so no order is placed, and returns without waiting for the
// started state.
void RawClient::startOnly(const QString& subUrl)
{
    const QByteArray config = http("GET", subUrl, {}, false);
    check(config);
    startService(config);
}

std::unique_ptr<singbox_desktop::ControlService::Stub> RawClient::control()
{
    return singbox_desktop::ControlService::NewStub(m_channel);
}

}  // namespace tavix::bench
