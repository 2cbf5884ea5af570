/*
 * Runs VPN sessions on the sing-box service through `m_client` and reports status, logs, faults
 * and outbound choices through callbacks. `start` downloads the configuration, ends any running
 * session, checks the configuration, connects and waits until the service reads as started; `stop`
 * closes connections, disconnects and waits for the opposite. Status comes from the state stream
 * and from direct reads, and both end in `m_status`, which `_emit` sends on. `initialize` sets up
 * the subscriptions, so the entry points that rely on them await it first. Group reports supply
 * `m_groupTag`, which delay tests and selection use.
 */
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"

#include "shared/async/completion.h"
#include "shared/async/spawn.h"
#include "shared/async/with_timeout.h"
#include "shared/log/log.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QStringDecoder>

#include <algorithm>

namespace tavix {

namespace {

const QString engineLog = QStringLiteral("SingboxVpnEngine");
const QString stopLog = QStringLiteral("SingboxVpnEngine.stop");

// The subscription URL carries the user's credentials: errors show only its scheme and host.
QString maskedUrl(const QString& text)
{
    // Path, query, port and user info are all dropped; a text that does not parse strictly or has
    // no host comes out as bare asterisks.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty()) {
        return url.scheme() + QStringLiteral("://") + url.host() + QStringLiteral("/***");
    }
    return QStringLiteral("***");
}

QString downloadErrorClass(const std::exception& error)
{
    // The pointer form of the cast gives null for a foreign exception instead of throwing, so such
    // errors are classed as "other".
    const auto* vpnError = dynamic_cast<const VpnError*>(&error);
    if (vpnError == nullptr) {
        return QStringLiteral("other");
    }
    switch (vpnError->kind()) {
    case VpnErrorKind::timeout:
        return QStringLiteral("timeout");
    case VpnErrorKind::socket:
    case VpnErrorKind::tlsHandshake:
    case VpnErrorKind::httpProtocol:
    case VpnErrorKind::httpClient:
        return QStringLiteral("network");
    default:
        return QStringLiteral("other");
    }
}

}  // namespace

const QString SingboxVpnEngine::connected = QStringLiteral("CONNECTED");
const QString SingboxVpnEngine::connecting = QStringLiteral("CONNECTING");
const QString SingboxVpnEngine::disconnected = QStringLiteral("DISCONNECTED");

// `m_client` is built from `m_services`, not from the moved-from argument. Members are initialised
// in declaration order, so the class must declare `m_services` first.
SingboxVpnEngine::SingboxVpnEngine(AppEventSink& bus, VpnEngineServices services, StatusCallback onStatus,
                                   TextCallback onLog, TextCallback onFault, OptionsCallback onOptions)
    : m_bus(&bus), m_services(std::move(services)), m_onStatus(std::move(onStatus)), m_onLog(std::move(onLog)),
      m_onFault(std::move(onFault)), m_onOptions(std::move(onOptions)), m_client(m_services.desktop),
      m_status(disconnected)
{
}

// The callbacks come in a different order than in the constructor. `onFault` and `onLog` have the
// same type, so swapping them would compile and send faults to the log callback.
std::unique_ptr<VpnEngine> createVpnEngine(AppEventSink& bus, SingboxVpnEngine::TextCallback onFault,
                                           SingboxVpnEngine::TextCallback onLog, SingboxVpnEngine::OptionsCallback onOptions,
                                           SingboxVpnEngine::StatusCallback onStatus, VpnEngineServices services)
{
    return std::make_unique<SingboxVpnEngine>(bus, std::move(services), std::move(onStatus), std::move(onLog),
                                              std::move(onFault), std::move(onOptions));
}

QCoro::Task<> SingboxVpnEngine::initialize()
{
    if (m_initialized) {
        co_return;
    }
    // A second caller while the first runs joins it, so the streams are subscribed once.
    const auto factory = [this] { return _doInitialize(); };
    co_await m_initializing.run(factory);
}

QCoro::Task<> SingboxVpnEngine::_doInitialize()
{
    co_await m_client.initialize();
    // The streams are subscribed before the state is read below, so a change that happens between
    // the two steps still arrives.
    m_stateSubscription = m_client.serviceStateStream().listen([this](ServiceState state) { _handleServiceState(state); });
    m_trafficSubscription = m_client.trafficStatsStream().listen([this](const TrafficStats& stats) { _handleTraffic(stats); });
    m_faultSubscription = m_client.faultStream().listen([this](const QString& fault) { _handleFault(fault); });
    m_groupSubscription =
        m_client.outboundGroupStream().listen([this](const QList<OutboundGroup>& groups) { _handleOutboundGroups(groups); });
    const ServiceState state = co_await m_client.getServiceState();
    _handleServiceState(state);
    // The service may already be running when the engine is set up; `start` does not run then, so
    // the delay tests have to begin here.
    if (state == ServiceState::started) {
        _startPingRefreshTimer();
    }
    // Set last: if an await above throws, the flag stays false and a later `initialize` is not
    // turned away by its early return.
    m_initialized = true;
}

QCoro::Task<> SingboxVpnEngine::refreshState()
{
    co_await initialize();
    _handleServiceState(co_await m_client.getServiceState());
}

void SingboxVpnEngine::_emit()
{
    if (m_onStatus) {
        m_onStatus(VpnTraffic{m_status});
    }
}

void SingboxVpnEngine::_handleServiceState(ServiceState state)
{
    switch (state) {
    case ServiceState::started:
        m_status = connected;
        break;
    case ServiceState::starting:
        m_status = connecting;
        break;
    case ServiceState::stopped:
        m_status = disconnected;
        m_pingTimer.cancel();  // a session that ended on its own has no outbounds to test
        break;
    case ServiceState::stopping:
        // Stopping has no text of its own: the last status stays and nothing is reported, so a
        // session shows CONNECTED until the stopped state arrives.
        return;
    }
    _emit();
}

void SingboxVpnEngine::_followReadState(ServiceState state)
{
    // The status stream may not be subscribed yet (a daemon installed moment ago) or may lag
    // behind this read; traffic reports repeat the status text, so a stale text would undo the
    // start or the stop in the connection service.
    const QString& text = state == ServiceState::started ? connected : disconnected;
    // Equal texts mean that the stream has already delivered this state, and a second report is
    // skipped.
    if (m_status != text) {
        _handleServiceState(state);
    }
}

void SingboxVpnEngine::_handleTraffic(const TrafficStats&)
{
    // The figures are not used; a traffic report only serves to send the current status again.
    _emit();
}

void SingboxVpnEngine::_handleFault(const QString& fault)
{
    if (m_onLog) {
        m_onLog(QStringLiteral("sing-box fault: ") + fault);
    }
    if (m_onFault) {
        m_onFault(fault);
    }
}

QString SingboxVpnEngine::_resolveProtocolType(const QString& type, const QString& tag)
{
    const QString normalized = type.trimmed().toLower();
    if (!normalized.isEmpty()) {
        return normalized;
    }
    const qsizetype dash = tag.indexOf(u'-');
    // Without a type, the tag's prefix serves: "VLESS-nl-1" gives "vless". A tag with no dash, or
    // with one at the very start, is returned unchanged.
    if (dash >= 1) {
        return tag.left(dash).toLower();
    }
    return tag;
}

void SingboxVpnEngine::sortOptions(QList<VpnOutboundOption>& options)
{
    // The automatic entry comes first, then measured delays in rising order, then those not
    // measured. Delays 0, 120 and 80 beside an automatic entry give auto, 80, 120, 0. Without the
    // measured test a 0 would rank as the fastest; the stable sort keeps equal entries in the
    // service's order.
    std::stable_sort(options.begin(), options.end(), [](const VpnOutboundOption& a, const VpnOutboundOption& b) {
        if (a.auto_ != b.auto_) {
            return a.auto_;
        }
        const bool aMeasured = a.delay > 0;
        const bool bMeasured = b.delay > 0;
        if (aMeasured != bMeasured) {
            return aMeasured;
        }
        return a.delay < b.delay;
    });
}

std::optional<std::pair<QString, QList<VpnOutboundOption>>> SingboxVpnEngine::optionsFromGroups(const QList<OutboundGroup>& groups)
{
    // Only the first selectable group counts. No such group gives none, which the caller can tell
    // from a group whose list is empty.
    const auto group = std::find_if(groups.begin(), groups.end(), [](const OutboundGroup& g) { return g.selectable; });
    if (group == groups.end()) {
        return std::nullopt;
    }
    QList<VpnOutboundOption> options;
    for (const OutboundGroupItem& item : group->items) {
        if (item.tag == QLatin1String("direct")) {
            continue;
        }
        // The automatic entry stands for no single protocol, so its protocol text stays empty.
        const bool isAuto = item.tag == QLatin1String("auto");
        options.append(VpnOutboundOption{item.tag, isAuto ? QString() : _resolveProtocolType(item.type, item.tag),
                                         item.urlTestDelay, item.tag == group->selected, isAuto});
    }
    sortOptions(options);
    return std::make_pair(group->tag, options);
}

void SingboxVpnEngine::_handleOutboundGroups(const QList<OutboundGroup>& groups)
{
    auto found = optionsFromGroups(groups);
    if (!found) {
        if (m_onOptions) {
            // With no group to choose from, the listener gets an empty list; `m_groupTag` keeps
            // its last value.
            m_onOptions({});
        }
        return;
    }
    // Stored before the callback, so a listener that selects an option at once already addresses
    // the new group.
    m_groupTag = found->first;
    if (m_onOptions) {
        m_onOptions(found->second);
    }
}

void SingboxVpnEngine::_startPingRefreshTimer()
{
    // Dropping the previous timer first keeps a repeated start from leaving two of them running.
    // The test spawned next gives first delays without waiting a whole interval.
    m_pingTimer.cancel();
    spawn(refreshOutboundPing(), QStringLiteral("SingboxVpnEngine.urlTest"));
    m_pingTimer = timers().periodic(m_services.timings.pingInterval, [this] {
        spawn(refreshOutboundPing(), QStringLiteral("SingboxVpnEngine.urlTest"));
    });
}

QCoro::Task<> SingboxVpnEngine::refreshOutboundPing()
{
    co_await m_client.urlTest(m_groupTag);
}

QCoro::Task<> SingboxVpnEngine::selectOutboundOption(QString tag)
{
    co_await m_client.selectOutbound(m_groupTag, std::move(tag));
}

QCoro::Task<bool> SingboxVpnEngine::requestPermission()
{
    co_await initialize();
    co_return co_await m_client.requestVPNPermission();
}

QCoro::Task<> SingboxVpnEngine::start(QString subUrl, EngineStageRunner& trace)
{
    if (subUrl.isEmpty()) {
        throw ArgumentError(QStringLiteral("subUrl пустой — нечего подключать."));
    }
    co_await initialize();

    QString config;
    // The stage actions capture locals of `start` by reference. This holds because each `run` is
    // awaited before `start` goes on, so the locals outlive the action.
    const auto download = [&]() -> QCoro::Task<bool> {
        config = co_await _fetchConfig(subUrl);
        co_return true;
    };
    co_await trace.run(EngineStage::configDownload, download);

    // Comes after the download on purpose: if the configuration cannot be fetched, the running
    // session has not been touched. A service that is still starting or stopping is also brought
    // to rest here.
    if (co_await m_client.getServiceState() != ServiceState::stopped) {
        co_await _stopInternal();
    }

    const auto check = [&]() -> QCoro::Task<bool> {
        co_await m_client.checkConfig(config);
        co_return true;
    };
    // The result needs no look: this action, like the download and the connect, gives true or
    // throws, and the runner passes errors on.
    co_await trace.run(EngineStage::configCheck, check);

    const auto connect = [&]() -> QCoro::Task<bool> {
        SessionOptions options;
        options.configContent = config;
        // The limit ends the wait, not necessarily the connect itself. The disconnect below
        // therefore keeps a late success from bringing up a session already reported as failed,
        // and its own error is only logged so that the caller still gets the time-out.
        const bool answered = co_await withTimeout(timers(), m_services.timings.connectLimit, m_client.connect(options));
        if (!answered) {
            try {
                co_await m_client.disconnect();
            } catch (const std::exception& error) {
                Log::e(QStringLiteral("Failed to disconnect Sing-box after connection timeout"), engineLog,
                       QString::fromUtf8(error.what()));
            }
            throw VpnTimeoutError(QStringLiteral("VPN connect timed out after 45s"));
        }
        co_return true;
    };
    co_await trace.run(EngineStage::engineConnect, connect);

    // Lives outside the action so that the outcome is known here as well: the trace sees a stage
    // that gave false, then the caller gets an exception.
    bool started = false;
    const auto waitStarted = [&]() -> QCoro::Task<bool> {
        started = co_await _waitUntilServiceStarted(m_services.timings.startedLimit);
        co_return started;
    };
    co_await trace.run(EngineStage::serviceStarted, waitStarted);
    if (!started) {
        throw StateError(QStringLiteral("Сервис Sing-box не вышел в состояние started."));
    }
    // The wait above read the state directly, so the status text may still lag behind it.
    _followReadState(ServiceState::started);
    // The running session is on its way to the screen: what follows it (the outbound test here,
    // the session's records in the caller) waits a loop turn, so the view first takes the frame
    // that shows it.
    co_await timers().sleep(std::chrono::milliseconds(0));
    _startPingRefreshTimer();
}

QString SingboxVpnEngine::decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    // For `application/json; charset="UTF-8"` the first part is the media type, and the loop takes
    // UTF-8 with its quotes removed. If the parameter is repeated, the last one wins.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    std::optional<QByteArray> charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            QByteArray value = parameter.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            charset = value;
        }
    }
    if (charset) {
        QStringDecoder decoder(charset->constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
        // An unknown charset falls back to Latin-1, for JSON too. Latin-1 maps every byte to a
        // character, so this path cannot fail.
        return QString::fromLatin1(body);
    }
    // JSON without a charset is read as UTF-8; other types without one are read as Latin-1, so a
    // multi-byte character there becomes several.
    if (mime == "application/json") {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

void SingboxVpnEngine::_logConfigHttp(qint64 durationMs, std::optional<int> status, std::optional<QString> error)
{
    try {
        m_bus->emitEvent(AppEvent::http(QStringLiteral("GET [vpn_config]"), durationMs, status, std::move(error)));
    } catch (...) {
        // a diagnostic event never breaks the connection
    }
}

QCoro::Task<QString> SingboxVpnEngine::_fetchConfig(QString subUrl)
{
    const QUrl url(subUrl, QUrl::StrictMode);
    // Strict parsing alone would accept a relative address, so the scheme is checked as well.
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw VpnFormatError(QStringLiteral("Некорректный subUrl: ") + maskedUrl(subUrl));
    }
    const Stopwatch stopwatch(timers());
    ConfigHttpResponse response;
    try {
        response = co_await m_services.http->get(url, m_services.timings.downloadLimit);
    } catch (const std::exception& error) {
        // No response arrived, so the event has an error class and no status. The bare `throw`
        // passes the exception on with its own type.
        _logConfigHttp(stopwatch.elapsedMs(), std::nullopt, downloadErrorClass(error));
        throw;
    }
    // The event goes out before the check throws, so a 404 is recorded with its status and
    // "http_error" and then fails the download.
    const bool ok = response.status >= 200 && response.status <= 299;
    _logConfigHttp(stopwatch.elapsedMs(), response.status, ok ? std::nullopt : std::optional(QStringLiteral("http_error")));
    if (!ok) {
        throw StateError(QStringLiteral("Не удалось загрузить конфиг подписки: HTTP %1").arg(response.status));
    }
    co_return decodeBody(response.body, response.contentType);
}

QCoro::Task<> SingboxVpnEngine::stop()
{
    co_await _stopInternal();
}

QCoro::Task<> SingboxVpnEngine::_stopInternal()
{
    // Cancelled before the first await, so no periodic delay test starts while the service is
    // going down.
    m_pingTimer.cancel();
    const ServiceState initial = co_await m_client.getServiceState();
    Log::i(QStringLiteral("Initial service state: ") + serviceStateName(initial), stopLog);
    if (initial == ServiceState::stopped) {
        Log::i(QStringLiteral("Service already stopped"), stopLog);
    } else {
        // Connections are closed only on a service confirmed as started, so one still starting
        // gets a limited time to get there. The disconnect is requested either way.
        if (co_await _waitUntilServiceStarted(m_services.timings.stopStartedLimit)) {
            Log::i(QStringLiteral("Closing active connections"), stopLog);
            co_await m_client.closeAllConnections();
            Log::i(QStringLiteral("Active connections closed"), stopLog);
        } else {
            Log::i(QStringLiteral("Service not confirmed started; skipping connection close"), stopLog);
        }
        Log::i(QStringLiteral("Requesting service disconnect"), stopLog);
        co_await m_client.disconnect();
        Log::i(QStringLiteral("Disconnect request completed; waiting for stopped state"), stopLog);
        if (co_await _waitUntilServiceStopped(m_services.timings.stoppedLimit)) {
            Log::i(QStringLiteral("Stopped state confirmed"), stopLog);
            _followReadState(ServiceState::stopped);
        } else {
            Log::i(QStringLiteral("Stopped state not confirmed within 5 seconds"), stopLog);
            // The screen is told DISCONNECTED even without confirmation, so it does not stay on
            // CONNECTED after the user's stop.
            _handleServiceState(ServiceState::stopped);
        }
    }
    // Runs also when the service was already stopped, so no choices of an ended session stay on
    // show.
    if (m_onOptions) {
        m_onOptions({});
    }
}

QCoro::Task<> SingboxVpnEngine::_pauseBeforeNextRead()
{
    // The daemon reports a change of state on its stream as it happens: the next read then goes
    // at once, so a session shows as started as soon as the daemon has it, not a pause later.
    Completion<> woken;
    // Whichever comes first, the timer or a state change, completes `woken`. Both handles are
    // named locals so that they last through the wait.
    const TimerHandle pause = timers().singleShot(m_services.timings.statePollDelay, [woken]() mutable { woken.complete(); });
    const auto change = m_client.serviceStateStream().listen([woken](ServiceState) mutable { woken.complete(); });
    co_await woken;
}

QCoro::Task<bool> SingboxVpnEngine::_waitUntilServiceStarted(std::chrono::milliseconds limit)
{
    const Stopwatch stopwatch(timers());
    bool sawStarting = false;
    // The limit is checked only between reads, so a slow read can overrun it, and a limit of zero
    // gives false without reading at all.
    while (stopwatch.elapsedMs() < limit.count()) {
        const ServiceState state = co_await m_client.getServiceState();
        if (state == ServiceState::started) {
            co_return true;
        }
        if (state == ServiceState::starting) {
            sawStarting = true;
        } else if (state == ServiceState::stopped && sawStarting) {
            co_return false;
        }
        co_await _pauseBeforeNextRead();
    }
    co_return false;
}

QCoro::Task<bool> SingboxVpnEngine::_waitUntilServiceStopped(std::chrono::milliseconds limit)
{
    const Stopwatch stopwatch(timers());
    while (stopwatch.elapsedMs() < limit.count()) {
        // Every other state just means waiting on; unlike the wait for started, there is no early
        // failure.
        if (co_await m_client.getServiceState() == ServiceState::stopped) {
            co_return true;
        }
        co_await _pauseBeforeNextRead();
    }
    co_return false;
}

}  // namespace tavix
