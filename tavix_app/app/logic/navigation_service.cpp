/*
 * Passes navigation requests to the router and holds the dialogs and the snack bar that an
 * attached overlay host draws. Dialogs sit in m_dialogs with the newest last; closing one takes it
 * off the list and completes the coroutine waiting for its answer. Going to a location also closes
 * the open dialogs, and the error dialog compares locations to decide whether it comes back.
 * Without a host a snack bar is logged and dropped, while a dialog request throws.
 */
#include "tavix_app/app/logic/navigation_service.h"

#include "shared/async/completion.h"
#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/router.h"

#include <QMetaObject>

#include <stdexcept>

namespace tavix {

namespace {
const QString logName = QStringLiteral("NavigationService");
const QString noContext = QStringLiteral("Ошибка: не удалось получить контекст для Snackbar.");

DialogRequest errorDialogRequest(const QString& title, const QString& message)
{
    return DialogRequest{NavigationService::errorDialogComponent,
                         {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}},
                         true};
}
}  // namespace

NavigationService::NavigationService(TimerService& timers, FrameScheduler* frames, QObject* parent)
    : QObject(parent), m_timers(&timers), m_frames(frames)
{
}

NavigationService::~NavigationService()
{
    // Closing the dialogs while the connections to this object still work gives their waiters an
    // answer.
    closeAllDialogs();
}

void NavigationService::setRouter(Router* router)
{
    m_router = router;
    if (m_router && m_pendingGo) {
        auto [location, extra] = std::move(*m_pendingGo);
        // The request is taken out before it is applied, so a later setRouter call does not replay
        // it.
        m_pendingGo.reset();
        go(location, extra);
    }
}

void NavigationService::go(const QString& location, const QVariant& extra)
{
    if (!m_router) {
        m_pendingGo.emplace(location, extra);  // the splash flow may decide before start-up ends
        return;
    }
    // The dialogs' waiters resume at the new location (the error dialog's reshow reads it).
    m_router->go(location, extra);
    closeAllDialogs();
}

void NavigationService::push(const QString& location, const QVariant& extra, std::function<void()> then)
{
    if (!m_router) {
        // Unlike an early go, an early push is not kept, and its then callback is not called.
        Log::e(QStringLiteral("push before the router is set: ") + location, logName);
        return;
    }
    m_router->push(location, extra, std::move(then));
}

void NavigationService::pop()
{
    // Looks from the newest dialog down and passes over sessions that are gone or closed. At most
    // one thing closes per call, so the router stays put while a dialog is open.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        if (*it && !(*it)->isClosed()) {
            (*it)->close();
            return;
        }
    }
    if (m_router && m_router->canPop()) {
        m_router->pop();
    }
}

void NavigationService::showSnackBar(const QString& message, int durationInSeconds, bool showCloseButton,
                                     SnackBarType type)
{
    requestSnackBar(SnackBar{message, std::chrono::seconds(durationInSeconds), showCloseButton, type, false});
}

void NavigationService::showPlainSnackBar(const QString& message, std::chrono::milliseconds duration)
{
    // A plain bar also carries the error type, so snackBarIsError is true for it; snackBarPlain
    // tells the two apart.
    requestSnackBar(SnackBar{message, duration, false, SnackBarType::error, true});
}

void NavigationService::requestSnackBar(const SnackBar& snackBar)
{
    if (!m_host) {
        Log::d(noContext);
        return;
    }
    if (hostReady()) {
        presentSnackBar(snackBar);
        return;
    }
    // Once more after the next frame, when the host should be drawn.
    QPointer<NavigationService> self(this);
    // The service is held weakly because the frame may come after it is gone. The host is checked
    // again as it may have detached meanwhile, but its readiness is not: the bar is then presented
    // either way.
    afterNextFrame([self, snackBar]() {
        if (!self) {
            return;
        }
        if (!self->m_host) {
            Log::d(noContext);
            return;
        }
        self->presentSnackBar(snackBar);
    });
}

void NavigationService::presentSnackBar(const SnackBar& snackBar)
{
    // A bar already showing is replaced at once, not queued.
    m_snackBar = snackBar;
    QPointer<NavigationService> self(this);
    m_snackBarTimer = m_timers->singleShot(snackBar.duration, [self]() {
        if (self) {
            self->hideSnackBar();
        }
    });
    emit snackBarChanged();
}

void NavigationService::hideSnackBar()
{
    // Cancelled first, so that a bar closed by hand leaves no timer behind to cut the next one
    // short.
    m_snackBarTimer.cancel();
    if (m_snackBar) {
        m_snackBar.reset();
        emit snackBarChanged();
    }
}

QCoro::Task<QVariant> NavigationService::showAlertDialog(DialogRequest request)
{
    if (!m_host) {
        // This is a coroutine, so the exception reaches the caller when the task is awaited, not
        // at the call itself.
        throw std::logic_error("showAlertDialog without a navigator context");
    }
    auto* dialog = new DialogSession(std::move(request), this);
    Completion<QVariant> result;
    // The session leaves m_dialogs before the result completes, so a resumed waiter no longer
    // finds it there.
    connect(dialog, &DialogSession::closed, this, [this, dialog, result](const QVariant& answer) mutable {
        removeDialog(dialog);
        result.complete(answer);
    });
    m_dialogs.emplace_back(dialog);
    emit dialogsChanged();
    emit dialogOpened(dialog);
    co_return co_await result;
}

QCoro::Task<> NavigationService::showErrorDialog(QString title, QString message, std::function<void()> completion,
                                                 DialogBuilder builder, Predicate reshowWhile)
{
    // A second request while one is showing ends here: it shows nothing and does not call its
    // completion.
    if (m_errorDialogShown) {
        co_return;
    }
    m_errorDialogShown = true;
    QPointer<NavigationService> self(this);
    std::exception_ptr failure;
    try {
        while (true) {
            // Taken anew each round. Opened at /home and closed by a go to /login, the dialog sees
            // two different locations and may return; closed by hand at /home, it sees the same
            // one and the loop ends.
            const QString shownAt = currentLocation();
            // Built again each round because the request is moved away; a builder can therefore
            // change the content between showings.
            DialogRequest request = builder ? builder() : errorDialogRequest(title, message);
            co_await showAlertDialog(std::move(request));
            // Shown again only when a move to another location closed it while the predicate holds.
            if (!self || !reshowWhile || !reshowWhile() || currentLocation() == shownAt) {
                break;
            }
            // If the waiter resumes inside closeAllDialogs, a dialog added straight away would be
            // closed by that same loop; waiting a frame keeps them apart.
            co_await nextFrame();
            if (!self) {
                break;
            }
        }
    } catch (...) {
        // Held back so that the flag is cleared and completion runs after a failure too, such as a
        // missing host.
        failure = std::current_exception();
    }
    if (self) {
        // Cleared before completion runs, so completion may itself open an error dialog.
        m_errorDialogShown = false;
    }
    if (completion) {
        completion();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void NavigationService::attachOverlayHost(QObject* host)
{
    m_host = host;
}

void NavigationService::detachOverlayHost(QObject* host)
{
    // A late detach from an old host must not remove the new one that has already attached.
    if (m_host == host) {
        m_host = nullptr;
    }
}

QVariantList NavigationService::dialogs() const
{
    QVariantList list;
    for (const auto& dialog : m_dialogs) {
        if (dialog) {
            list.append(QVariant::fromValue<QObject*>(dialog.data()));
        }
    }
    return list;
}

bool NavigationService::hostReady() const
{
    return m_host && m_host->property("ready").toBool();
}

void NavigationService::closeAllDialogs()
{
    // Top first, as a navigator pops them.
    while (!m_dialogs.empty()) {
        // Read afresh on each pass, since closing a session erases it from m_dialogs through
        // removeDialog.
        QPointer<DialogSession> top = m_dialogs.back();
        if (top && !top->isClosed()) {
            top->close();  // removes itself
        } else {
            m_dialogs.pop_back();
        }
    }
}

void NavigationService::removeDialog(DialogSession* dialog)
{
    std::erase_if(m_dialogs, [dialog](const QPointer<DialogSession>& d) { return !d || d == dialog; });
    // The session is still emitting closed at this point, so it must not be deleted directly.
    dialog->deleteLater();
    emit dialogsChanged();
}

void NavigationService::afterNextFrame(std::function<void()> callback)
{
    if (m_frames) {
        m_frames->afterNextFrame(std::move(callback));
    } else {
        // Without a scheduler the callback waits for the event loop instead, which does not
        // promise that a frame was drawn.
        QMetaObject::invokeMethod(this, std::move(callback), Qt::QueuedConnection);
    }
}

QCoro::Task<> NavigationService::nextFrame()
{
    if (m_frames) {
        co_await m_frames->nextFrame();
    } else {
        Completion<> done;
        afterNextFrame([done]() mutable { done.complete(); });
        co_await done;
    }
}

QString NavigationService::currentLocation() const
{
    return m_router ? m_router->location() : QString();
}

NavigationService& navigationService()
{
    // Lives for the process on the clock the composition root registered (it must exist by the
    // first use); start-up gives it the engine's frames and the router.
    static auto* timers = new std::shared_ptr<TimerService>(serviceLocator().get<TimerService>());
    // The service stores only a raw pointer to the timers; the shared_ptr above keeps them alive.
    static NavigationService* service = new NavigationService(**timers, nullptr);
    return *service;
}

}  // namespace tavix
