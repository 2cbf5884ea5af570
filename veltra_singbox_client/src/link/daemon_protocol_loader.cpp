/*
 * Finds the protocol module beside the code's own file, loads it on a pool thread and brings the
 * result back to the application's thread. The first load() stores a shared Completion before the
 * work starts, so later calls wait for the same outcome. source() defers this further: it hands
 * out a DeferredDaemonProtocol whose loading step first awaits `settle`, then load(). Only the
 * module's existence is checked when the source is asked.
 */
#include "veltra_singbox_client/src/link/daemon_protocol_loader.h"

#include "shared/async/completion.h"
#include "shared/log/log.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/link/deferred_daemon_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QThreadPool>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <optional>

namespace tavix {

namespace {

using ProtocolEntry = DaemonProtocol* (*)();

// A null protocol alone marks a failure; `error` then holds the reason, as far as one is known.
struct LoadOutcome {
    DaemonProtocol* protocol = nullptr;
    QString error;
};

// Runs on a pool thread: the loader's relocations of a hundred libraries stay off the event loop.
LoadOutcome loadModule(const QString& path)
{
    // Never unloaded: the protocol's objects live until exit. Held by a static, where the leak
    // check sees it. The load runs once.
    static QLibrary* library = nullptr;
    library = new QLibrary(path);
    if (!library->load()) {
        LoadOutcome failed{nullptr, library->errorString()};
        // Nothing was mapped, so the object can go; the error text was copied out first.
        delete library;
        library = nullptr;
        return failed;
    }
    const auto entry = reinterpret_cast<ProtocolEntry>(library->resolve(DaemonProtocolLoader::entrySymbol));
    if (entry == nullptr) {
        return {nullptr, QStringLiteral("%1 has no entry").arg(path)};
    }
    return {entry(), QString()};
}

// Empty until the first load() and never reset, so a failed load stays failed for the rest of the
// process. There is no lock: load() belongs on the application's thread.
struct LoaderState {
    std::optional<Completion<DaemonProtocol*>> outcome;
};

LoaderState& state()
{
    static LoaderState loader;
    return loader;
}

// Passes an empty error text as nullopt, so the log entry has no blank error attached.
void reportFailure(const QString& message, const QString& errorText)
{
    Log::e(message, QStringLiteral("GrpcBridge"), errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText));
}

// Takes `settle` by value, so the function outlives its own suspended call. An exception from it
// keeps load() from being reached.
QCoro::Task<DaemonProtocol*> settledLoad(std::function<QCoro::Task<>()> settle)
{
    if (settle) {
        co_await settle();
    }
    co_return co_await DaemonProtocolLoader::load();
}

// A missing module is reported when the engine client starts, not only once the daemon answers.
QCoro::Task<DaemonProtocol*> checkedDeferred(std::shared_ptr<DeferredDaemonProtocol> protocol)
{
    const QString path = DaemonProtocolLoader::modulePath();
    if (!QFileInfo::exists(path)) {
        throw StateError(QStringLiteral("The engine client could not be loaded: %1 does not exist").arg(path));
    }
    // A bare pointer: the protocol is owned by the lambda that source() returns, so a copy of that
    // source must be kept while the pointer is in use.
    co_return protocol.get();
}

}  // namespace

const QString DaemonProtocolLoader::moduleFileName = QStringLiteral("daemon_protocol.so");
const char* const DaemonProtocolLoader::entrySymbol = "veltra_daemon_protocol";

QString DaemonProtocolLoader::modulePath()
{
    QString self;
#ifdef Q_OS_WIN
    // Looks the module up by the address of this very function, which gives the library holding
    // the code even when the executable lies elsewhere. The reference count stays unchanged, so
    // there is no handle to free.
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&DaemonProtocolLoader::modulePath), &module)) {
        wchar_t buffer[MAX_PATH];
        const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
        self = QString::fromWCharArray(buffer, int(length));
    }
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DaemonProtocolLoader::modulePath), &info) != 0 && info.dli_fname != nullptr) {
        self = QString::fromLocal8Bit(info.dli_fname);
    }
#endif
    // If the lookup gave no name, the executable's folder is used. Otherwise code loaded from
    // /opt/app/lib/client.so yields /opt/app/lib/daemon_protocol.so.
    const QString folder = self.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(self).absolutePath();
    return QDir(folder).filePath(moduleFileName);
}

QCoro::Task<DaemonProtocol*> DaemonProtocolLoader::load()
{
    LoaderState& loader = state();
    if (!loader.outcome) {
        Completion<DaemonProtocol*> outcome;
        // Stored before the pool gets the work, so a call arriving during the load finds it and
        // starts no second one.
        loader.outcome = outcome;
        const QString path = modulePath();
        QPointer<QCoreApplication> application = QCoreApplication::instance();
        QThreadPool::globalInstance()->start([outcome, path, application]() mutable {
            LoadOutcome loaded = loadModule(path);
            if (!application) {
                return;  // the program ended meanwhile
            }
            // Queued to the application's thread, so waiting coroutines do not resume on the pool
            // thread.
            QMetaObject::invokeMethod(
                application.data(),
                [outcome, loaded]() mutable {
                    if (loaded.protocol == nullptr) {
                        outcome.fail(std::make_exception_ptr(
                            StateError(QStringLiteral("The engine client could not be loaded: ") + loaded.error)));
                        return;
                    }
                    // Set before the outcome completes, so the report is in place when the first
                    // waiter gets the protocol.
                    loaded.protocol->setFailureReport(reportFailure);
                    outcome.complete(loaded.protocol);
                },
                Qt::QueuedConnection);
        });
    }
    Completion<DaemonProtocol*> outcome = *loader.outcome;
    co_return co_await outcome;
}

DaemonProtocolSource DaemonProtocolLoader::source(std::function<QCoro::Task<>()> settle)
{
    auto protocol = std::make_shared<DeferredDaemonProtocol>([settle]() { return settledLoad(settle); });
    return [protocol]() { return checkedDeferred(protocol); };
}

}  // namespace tavix
