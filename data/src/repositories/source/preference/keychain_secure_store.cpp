#include "data/src/repositories/source/preference/keychain_secure_store.h"

#include "data/src/repositories/source/preference/session_bus_lookup.h"
#include "shared/async/completion.h"

#include <qt6keychain/keychain.h>

#include <memory>

#if defined(Q_OS_LINUX)
#include <QCoro/QCoroFuture>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QtConcurrent/QtConcurrentRun>
#endif

namespace tavix {

namespace {

// qtkeychain reports a missing session bus or secret service as a plain error on Linux; it is
// told apart here, only after a failure, so that the caller can fall back.
bool noKeychainService()
{
#if defined(Q_OS_LINUX)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return true;
    }
    const QStringList services = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                  QStringLiteral("org.kde.kwalletd6")};
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    for (const QString& service : services) {
        if (bus.interface()->isServiceRegistered(service) || (activatable.isValid() && activatable.value().contains(service))) {
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

SecureStoreUnavailable noSessionBus()
{
    return SecureStoreUnavailable(QStringLiteral("Secure store: no D-Bus session bus"));
}

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobType>
using JobPtr = std::unique_ptr<JobType, JobDeleter>;

template <typename JobType>
JobPtr<JobType> makeJob(const QString& service, const QString& key)
{
    JobPtr<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Runs the job and fails with the matching error unless it succeeded (or found nothing, when
// `missingIsFine`).
QCoro::Task<> run(QKeychain::Job& job, bool missingIsFine)
{
#if defined(Q_OS_LINUX)
    // Without a session bus no keychain can answer: fail before qtkeychain loads libsecret and
    // GLib's object system (about 2.5 MiB) to find that out. The first call makes the process's
    // connection, which starts Qt's D-Bus thread and waits for the bus: on a pool thread, so that
    // the event loop (the start-up's first frame among it) goes on meanwhile. Where libdbus would
    // find no bus at all, that thread is not started.
    const auto connectToSessionBus = []() { return QDBusConnection::sessionBus().isConnected(); };
    bool busConnected = false;
    if (sessionBusFindable(QProcessEnvironment::systemEnvironment())) {
        busConnected = co_await QtConcurrent::run(connectToSessionBus);
    }
    if (!busConnected) {
        throw noSessionBus();
    }
#endif
    Completion<> finished;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [finished]() mutable { finished.complete(); });
    job.start();
    co_await finished;

    const QString detail = QStringLiteral("Secure store: %1").arg(job.errorString());
    switch (job.error()) {
    case QKeychain::NoError:
        co_return;
    case QKeychain::EntryNotFound:
        if (missingIsFine) {
            co_return;
        }
        throw SecureStoreError(detail);
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        throw SecureStoreUnavailable(detail);
    default:
        if (noKeychainService()) {
            throw SecureStoreUnavailable(detail);
        }
        throw SecureStoreError(detail);
    }
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(*job, true);
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(*job, false);
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(*job, true);
}

std::optional<SecureStoreUnavailable> KeychainSecureStore::knownUnavailable() const
{
#if defined(Q_OS_LINUX)
    if (!sessionBusFindable(QProcessEnvironment::systemEnvironment())) {
        return noSessionBus();
    }
#endif
    return std::nullopt;
}

}  // namespace tavix
