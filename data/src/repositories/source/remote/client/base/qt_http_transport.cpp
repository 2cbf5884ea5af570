/*
 * Sends requests over QNetworkAccessManager and reports each outcome at most once through the
 * finished callback. A request goes straight to the network when the extra CA certificates are at
 * hand; otherwise a waiting call holds it until a pool thread has read them. Calls of both kinds
 * enter themselves in a list shared with the transport, which close() empties, ending them as
 * cancelled. The prepared certificates sit in one process-wide slot under a mutex, keyed by path
 * and modification time; the transport's own state has no lock and belongs to the event loop's
 * thread.
 */
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"

#include "data/src/repositories/source/remote/client/base/secret_masker.h"
#include "data/src/repositories/source/remote/client/base/transport_error.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_writer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QSslSocket>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

namespace tavix {

namespace {

// The extra CA file as the setting names it now: its path and when it was last written.
struct ExtraCaFile {
    QString path;
    QDateTime modified;

    static ExtraCaFile fromSetting()
    {
        const QString path = qEnvironmentVariable("TAVIX_EXTRA_CA_CERT");
        return {path, path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified()};
    }
    // A file rewritten under the same path has a new modification time, so it compares unequal and
    // is read again; with no path set, two values are equal and nothing is prepared twice.
    bool operator==(const ExtraCaFile&) const = default;
};

// The certificates a pool thread reads, for the file it reads them from.
struct PreparedTls {
    ExtraCaFile file;
    QFuture<QList<QSslCertificate>> certificates;
};

QMutex& preparedTlsMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hold preparedTlsMutex() for as long as the returned reference is used: the slot can be replaced
// from another thread.
std::optional<PreparedTls>& preparedTls()
{
    static std::optional<PreparedTls> prepared;
    return prepared;
}

// Sorts Qt's error into the client's categories. HostNotFoundError, for example, becomes
// connectionError with a socket cause, while a code not listed ends as unknown, also with a socket
// cause. Cancellation and a bad certificate carry no cause, so readers of the failure must expect
// an empty exception pointer there.
TransportFailure failureOf(QNetworkReply::NetworkError error, const QString& message, bool certificateErrors)
{
    using E = QNetworkReply::NetworkError;
    const auto unknown = [&message](TransportError::Kind kind) {
        return TransportFailure{HttpClientErrorType::unknown, std::make_exception_ptr(TransportError(kind, message)), message};
    };
    switch (error) {
    case E::SslHandshakeFailedError:
        // Qt reports the same handshake error for a rejected certificate and for other TLS
        // trouble; just the flag recorded from sslErrors tells them apart.
        if (certificateErrors) {
            return TransportFailure{HttpClientErrorType::badCertificate, {}, message};
        }
        return unknown(TransportError::Kind::tls);
    case E::OperationCanceledError:
        return TransportFailure{HttpClientErrorType::cancel, {}, message};
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
    case E::UnknownContentError:
        return unknown(TransportError::Kind::httpProtocol);
    case E::ConnectionRefusedError:
    case E::RemoteHostClosedError:
    case E::HostNotFoundError:
    case E::TimeoutError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::UnknownNetworkError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::UnknownProxyError:
        return TransportFailure{HttpClientErrorType::connectionError,
                                std::make_exception_ptr(TransportError(TransportError::Kind::socket, message)), message};
    default:
        return unknown(TransportError::Kind::socket);
    }
}

TransportFailure closedFailure()
{
    return TransportFailure{HttpClientErrorType::cancel, {}, QStringLiteral("The connection was closed")};
}

}  // namespace

namespace detail {

class OpenCall;

struct OpenTransportCalls {
    // Plain pointers that own nothing: whoever started a call owns it, and its destructor takes it
    // off the list.
    QList<OpenCall*> calls;
};

// A call the transport can end while it is in flight. It is listed from its start to its end;
// the list may go first (with the transport), the call then has nothing to leave.
class OpenCall : public TransportCall {
public:
    explicit OpenCall(const std::shared_ptr<OpenTransportCalls>& open) : m_open(open) { open->calls.append(this); }
    ~OpenCall() override
    {
        // During close() the call has already been taken off the list, and removeOne then finds
        // nothing.
        if (const auto open = m_open.lock()) {
            open->calls.removeOne(this);
        }
    }
    // Ends the call as cancelled; the caller may destroy it inside.
    virtual void close() = 0;

private:
    std::weak_ptr<OpenTransportCalls> m_open;
};

}  // namespace detail

namespace {

using detail::OpenCall;

// A call started before the extra CA certificates were read: its request leaves once they are.
// Destroyed or closed before that, it sends nothing.
class AfterCertificatesCall final : public OpenCall {
public:
    AfterCertificatesCall(const std::shared_ptr<detail::OpenTransportCalls>& open, const QFuture<QList<QSslCertificate>>& certificates,
                          std::function<std::unique_ptr<TransportCall>()> start, std::function<void(TransportOutcome)> finished)
        : OpenCall(open), m_start(std::move(start)), m_finished(std::move(finished))
    {
        // Connected before setFuture, so that a future that finishes meanwhile cannot be missed.
        // The watcher is a member: destroying the waiting call destroys it too, and the request is
        // never started.
        QObject::connect(&m_ready, &QFutureWatcherBase::finished, &m_ready, [this]() {
            if (m_start) {
                m_call = m_start();
            }
        });
        m_ready.setFuture(certificates);
    }

    void close() override
    {
        if (m_call || !m_start) {
            return;  // the request left: its own call is closed
        }
        // Clearing the start function is what marks the call as closed: the watcher may still fire
        // later and then finds nothing to start.
        m_start = nullptr;
        const auto finished = m_finished;  // the call may be destroyed inside
        finished(closedFailure());
    }

private:
    std::function<std::unique_ptr<TransportCall>()> m_start;
    std::function<void(TransportOutcome)> m_finished;
    QFutureWatcher<QList<QSslCertificate>> m_ready;
    std::unique_ptr<TransportCall> m_call;
};

class QtTransportCall final : public OpenCall {
public:
    QtTransportCall(const std::shared_ptr<detail::OpenTransportCalls>& open, QNetworkReply* reply, TransportEvents events,
                    qint64 maxResponseBytes)
        : OpenCall(open), m_reply(reply), m_events(std::move(events)), m_maxResponseBytes(maxResponseBytes)
    {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64) {
            // uploadProgress comes repeatedly while the body leaves; the flag lets just the first
            // one with bytes sent through.
            if (sent > 0 && !m_uploadStarted) {
                m_uploadStarted = true;
                m_events.uploadStarted();
            }
        });
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [this]() { m_events.requestSent(); });
        // The arrival of the headers already counts as received data, before any of the body is
        // there.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this]() { m_events.dataReceived(); });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64 received, qint64) {
            if (received > 0) {
                m_events.dataReceived();
                abortIfTooLarge();
            }
        });
        if (m_maxResponseBytes > 0) {
            // Checks the cap whenever new bytes can be read, besides the check on progress;
            // without a cap the connection is not needed.
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [this]() { abortIfTooLarge(); });
        }
        // Only records that there were errors. As ignoreSslErrors is not called, Qt then fails the
        // handshake, and finish() passes the flag on to failureOf.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [this](const QList<QSslError>& errors) { m_certificateErrors = !errors.isEmpty(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this]() { finish(); });
    }

    ~QtTransportCall() override
    {
        if (m_reply) {
            // Disconnected first because abort() emits finished, which would otherwise report an
            // outcome from a call that is being destroyed.
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void close() override
    {
        if (m_reply) {
            deliver(closedFailure(), true);
        }
    }

private:
    // Nothing reads from the reply before finish(), so bytesAvailable() is the whole body received
    // so far. With a cap of 1000, a body of 1000 bytes passes and one of 1001 fails.
    bool tooLarge() const { return m_maxResponseBytes > 0 && m_reply->bytesAvailable() > m_maxResponseBytes; }

    // The body is held until the reply ends: past the cap the transfer stops at once, so an
    // oversized reply never builds up in memory.
    void abortIfTooLarge()
    {
        if (m_reply && tooLarge()) {
            deliver(tooLargeFailure(), true);
        }
    }

    TransportFailure tooLargeFailure() const
    {
        const QString message = QStringLiteral("Response exceeds size limit of %1 bytes").arg(m_maxResponseBytes);
        return TransportFailure{HttpClientErrorType::unknown, std::make_exception_ptr(FormatError(message)), message};
    }

    void finish()
    {
        QNetworkReply* reply = m_reply;
        // The last bytes may arrive together with the end, so the cap is checked once more before
        // the body is read.
        if (tooLarge()) {
            deliver(tooLargeFailure(), false);
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        TransportOutcome outcome;
        // A status code means the server answered: a 404 or 500 is therefore a TransportReply, and
        // judging it is left to the client. The Qt error is consulted just when there is no
        // status.
        if (status.isValid()) {
            TransportReply result;
            result.status = status.toInt();
            result.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            for (const auto& pair : reply->rawHeaderPairs()) {
                result.headers.append(pair);
            }
            result.body = reply->readAll();
            result.finalUrl = reply->url();
            outcome = std::move(result);
        } else {
            // Qt's error text may quote the address; secrets in its query stay out of messages.
            outcome = failureOf(reply->error(), SecretMasker::maskText(reply->errorString()), m_certificateErrors);
        }
        deliver(std::move(outcome), false);
    }

    // The single way out for an outcome. The signals are cut before abort(), whose own finished
    // signal would otherwise lead back into finish(). m_reply is cleared before the callback, so a
    // later close() or the destructor finds nothing left to end. Nothing may touch members after
    // the callback.
    void deliver(TransportOutcome outcome, bool abort)
    {
        QNetworkReply* reply = m_reply;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        if (abort) {
            reply->abort();
        }
        reply->deleteLater();
        m_reply = nullptr;
        const auto finished = m_events.finished;  // the call may be destroyed inside
        finished(std::move(outcome));
    }

    QPointer<QNetworkReply> m_reply;
    TransportEvents m_events;
    qint64 m_maxResponseBytes = 0;  // 0: no cap
    bool m_uploadStarted = false;
    bool m_certificateErrors = false;
};

}  // namespace

QtHttpTransport::QtHttpTransport(QList<QSslCertificate> extraCaCertificates)
    : m_manager(std::make_unique<QNetworkAccessManager>()),
      m_open(std::make_shared<detail::OpenTransportCalls>()),
      m_ssl(trusting(extraCaCertificates))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// m_ssl stays empty here; the first request that really leaves fills it from the future.
QtHttpTransport::QtHttpTransport(QFuture<QList<QSslCertificate>> extraCaCertificates)
    : m_manager(std::make_unique<QNetworkAccessManager>()),
      m_open(std::make_shared<detail::OpenTransportCalls>()),
      m_pendingCertificates(std::move(extraCaCertificates))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

std::optional<QSslConfiguration> QtHttpTransport::trusting(const QList<QSslCertificate>& extraCaCertificates)
{
    // With no extra certificates the request gets no configuration of its own and uses Qt's
    // default.
    if (extraCaCertificates.isEmpty()) {
        return std::nullopt;
    }
    // Works on a copy, so the additions do not reach the process-wide default configuration.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extraCaCertificates);
    return ssl;
}

std::shared_ptr<QtHttpTransport> QtHttpTransport::fromSetting()
{
    // Must come before the lock: it takes the same non-recursive mutex. Afterwards the slot is
    // filled and never emptied again, so it can be dereferenced.
    prepareInBackground();
    const QMutexLocker lock(&preparedTlsMutex());
    return std::make_shared<QtHttpTransport>(preparedTls()->certificates);
}

QtHttpTransport::~QtHttpTransport()
{
    // Calls still in flight end as cancelled rather than never.
    close();
}

void QtHttpTransport::close()
{
    // Makes a second close harmless, such as the destructor's after an explicit one.
    if (!m_manager) {
        return;
    }
    // Taken first: a caller resumed below that starts again is refused. Only locals from here
    // on, as a resumed caller may let the transport go.
    std::unique_ptr<QNetworkAccessManager> manager = std::move(m_manager);
    m_pendingCertificates.reset();
    const std::shared_ptr<detail::OpenTransportCalls> open = m_open;
    // The list is tested anew each round because a callback may destroy other calls, which then
    // remove themselves. A waiting call whose request has left is listed beside the inner call;
    // its own close() does nothing and the inner one reports.
    while (!open->calls.isEmpty()) {
        open->calls.takeFirst()->close();
    }
    // Last, because the manager is the parent of the replies that the loop above aborts.
    manager.reset();
}

QList<QSslCertificate> QtHttpTransport::extraCaCertificatesFromSetting()
{
    const ExtraCaFile file = ExtraCaFile::fromSetting();
    if (file.path.isEmpty()) {
        return {};
    }
    {
        // Locked for the lookup alone, so reading the file below holds up no other thread. It does
        // not wait for the pool thread either: if the result is not ready, the file is read here.
        const QMutexLocker lock(&preparedTlsMutex());
        const std::optional<PreparedTls>& prepared = preparedTls();
        if (prepared && prepared->file == file && prepared->certificates.isResultReadyAt(0)) {
            return prepared->certificates.result();
        }
    }
    return QSslCertificate::fromPath(file.path, QSsl::Pem);
}

QFuture<void> QtHttpTransport::prepareInBackground()
{
    const ExtraCaFile file = ExtraCaFile::fromSetting();
    const QMutexLocker lock(&preparedTlsMutex());
    std::optional<PreparedTls>& prepared = preparedTls();
    // Callers with an unchanged file share one read. Replacing the slot does not disturb a
    // transport made earlier, which holds its own copy of the future.
    if (!prepared || prepared->file != file) {
        prepared = PreparedTls{file, QtConcurrent::run([path = file.path]() {
                                   // The default configuration loads the backend and initialises
                                   // its ciphers and curves.
                                   QSslConfiguration::defaultConfiguration();
                                   return path.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(path, QSsl::Pem);
                               })};
    }
    return QFuture<void>(prepared->certificates);
}

std::unique_ptr<TransportCall> QtHttpTransport::start(const RequestOptions& options, TransportEvents events)
{
    if (!m_manager) {
        return nullptr;
    }
    // Order is not kept across the wait: once the future is finished, a new request leaves
    // directly, perhaps before waiting ones whose watcher has yet to be notified by the event
    // loop.
    if (m_pendingCertificates && !m_pendingCertificates->isFinished()) {
        // Closing the transport (its end too) closes the waiting call first: it never starts later.
        std::function<void(TransportOutcome)> finished = events.finished;
        return std::make_unique<AfterCertificatesCall>(
            m_open, *m_pendingCertificates,
            [this, options, events = std::move(events)]() mutable { return startNow(options, std::move(events)); },
            std::move(finished));
    }
    return startNow(options, std::move(events));
}

std::unique_ptr<TransportCall> QtHttpTransport::startNow(const RequestOptions& options, TransportEvents events)
{
    // Runs for the first request that leaves; later ones reuse m_ssl. A future that ended without
    // a result counts as an empty list, since result() has nothing to return then.
    if (m_pendingCertificates) {
        m_ssl = trusting(m_pendingCertificates->isResultReadyAt(0) ? m_pendingCertificates->result() : QList<QSslCertificate>());
        m_pendingCertificates.reset();
    }
    QNetworkRequest request(options.uri());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (m_ssl) {
        request.setSslConfiguration(*m_ssl);
    }
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    }
    QByteArray body;
    if (options.body) {
        body = OrderedJson(*options.body).toJson();
        // A Content-Type from the caller is kept, but changes just the header: the body is still
        // written as JSON.
        if (!options.header(QStringLiteral("Content-Type"))) {
            request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        }
    }
    QNetworkReply* reply = options.body ? m_manager->sendCustomRequest(request, options.method.toUtf8(), body)
                                        : m_manager->sendCustomRequest(request, options.method.toUtf8());
    // A missing key converts to 0, which means no cap.
    const qint64 maxResponseBytes = options.extra.value(maxResponseBytesKey).toLongLong();
    return std::make_unique<QtTransportCall>(m_open, reply, std::move(events), maxResponseBytes);
}

}  // namespace tavix
