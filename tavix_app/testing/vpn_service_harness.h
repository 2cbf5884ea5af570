/*
 * Runs a VpnService against fields that a test can read and change directly. The constructor
 * points the mocks at those fields, and make() then builds the facade with the fake timers,
 * feedback, connectivity and a scripted engine. Reads look at the fields when they are called, and
 * saves write back to them, so a change made by either side is seen by the next call. The optional
 * gates hold a reply back, which lets a test act while a request is pending. Requests to the
 * server side leave a line in the log.
 */
#pragma once

#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_engine.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "tavix_app/testing/vpn_use_case_mocks.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>
#include <optional>

namespace tavix::testing {

// A VPN facade over mocked repositories that behave like a small in-memory backend: stored
// settings, one page of servers per access class (filtered by "ip"), favourites, speed tests and
// the tunnel order; the engine is scripted. Requests are logged in order.
class VpnServiceHarness {
public:
    using Page = PaginationModel<ServerModel>;

    static ServerModel server(qint64 id, qint64 countryId, const QString& countryName, const QString& ip = {})
    {
        ServerModel s;
        s.id = id;
        s.countryId = countryId;
        s.ip = ip.isEmpty() ? QStringLiteral("10.0.0.%1").arg(id) : ip;
        s.country.id = countryId;
        s.country.name = countryName;
        s.country.isoName = countryName.left(2).toUpper();
        return s;
    }

    VpnServiceHarness()
    {
        using ::testing::_;
        auto& user = *mocks.user;
        // The lambdas capture the harness and read the field at call time, so a setting changed
        // after construction still takes effect.
        ON_CALL(user, getKillSwitch()).WillByDefault([this] { return killSwitch; });
        ON_CALL(user, getAutoConnect()).WillByDefault([this] { return autoConnect; });
        ON_CALL(user, getLastSelected()).WillByDefault([this] { return lastSelected; });
        ON_CALL(user, getRecommended()).WillByDefault([this] { return recommended; });
        ON_CALL(user, getLastSelectedServer()).WillByDefault([this] { return lastSelectedServer; });
        ON_CALL(user, getLastConnectedServer()).WillByDefault([this] { return lastConnectedServer; });
        ON_CALL(user, saveKillSwitch(_)).WillByDefault([this](bool v) { return store(killSwitch, v); });
        ON_CALL(user, saveAutoConnect(_)).WillByDefault([this](bool v) { return store(autoConnect, v); });
        ON_CALL(user, saveLastSelected(_)).WillByDefault([this](bool v) { return store(lastSelected, v); });
        ON_CALL(user, saveRecommended(_)).WillByDefault([this](bool v) { return store(recommended, v); });
        ON_CALL(user, saveLastSelectedServer(_)).WillByDefault([this](ServerModel s) {
            lastSelectedServer = s;
            return readyTask(true);
        });
        ON_CALL(user, saveLastConnectedServer(_)).WillByDefault([this](ServerModel s) {
            lastConnectedServer = s;
            return readyTask(true);
        });
        // A key that was never stored yields an empty string.
        ON_CALL(*mocks.auth, fetchSpParam(_)).WillByDefault([this](QString key) { return readyTask(spParams.value(key)); });
        ON_CALL(*mocks.auth, saveSpParam(_, _)).WillByDefault([this](QString key, QString value) {
            return saveParam(std::move(key), std::move(value));
        });

        auto& vpn = *mocks.vpn;
        ON_CALL(vpn, fetchVPNServers(_)).WillByDefault([this](QueryMap query) { return serversPage(std::move(query)); });
        // The speed is derived from the id, so a result can be traced to its server: id 7 reports
        // 70.
        ON_CALL(vpn, fetchServerSpeedtest(_)).WillByDefault([this](qint64 id) {
            log << QStringLiteral("speedtest %1").arg(id);
            SpeedtestModel result;
            result.download = id * 10;
            return readyTask(Either<SpeedtestModel>(result));
        });
        ON_CALL(vpn, setFavouritesServer(_, _)).WillByDefault([this](qint64 id, bool add) { return favourite(id, add); });
        ON_CALL(vpn, fetchHealthcheck(_)).WillByDefault(ReturnTask(Either<bool>(true)));
        // Logs the arguments, for example "connect auto=1 country=4 server=7", then answers with
        // tunnelOrder as it stands at that moment. A test can replace the order, or put a failure
        // there, before connecting.
        ON_CALL(vpn, setVpnConfig(_, _, _)).WillByDefault([this](bool isAuto, qint64 countryId, qint64 serverId) {
            log << QStringLiteral("connect auto=%1 country=%2 server=%3").arg(isAuto).arg(countryId).arg(serverId);
            return readyTask(tunnelOrder);
        });
        ON_CALL(vpn, setVpnDisconnect()).WillByDefault([this] {
            log << QStringLiteral("disconnect");
            return readyTask(Either<bool>(true));
        });

        // The default order, a successful one, for tests that do not care about its contents.
        VpnConfigModel order;
        order.ip = QStringLiteral("10.9.9.9");
        order.countryCode = QStringLiteral("DE");
        order.subUrl = QStringLiteral("https://service.test/sub/k");
        order.vpnServerId = 7;
        order.countryId = 4;
        tunnelOrder = order;
    }

    // The facade; its start-up check runs at once on an engine that reports `engineStatus` first.
    std::unique_ptr<VpnService> make()
    {
        FakeVpnEngine::Service::EngineFactory factory = FakeVpnEngine::factory(engine);
        // Wraps the fake's own factory so that the scripted status and error are in place before
        // the facade receives the engine. Both are read when the engine is made, so set them
        // before that. The cast relies on the inner factory making a FakeVpnEngine.
        FakeVpnEngine::Service::EngineFactory scripted = [this, factory](auto&&... args) {
            auto made = factory(std::forward<decltype(args)>(args)...);
            auto& fake = static_cast<FakeVpnEngine&>(*made);
            fake.initialStatus = engineStatus;
            fake.initializeError = engineInitializeError;
            return made;
        };
        // The facade gets pointers to harness members and callbacks that capture the harness, so
        // the harness must outlive it.
        return std::make_unique<VpnService>(events, [this](bool active) { vpnActive << active; }, mocks.useCases(),
                                            VpnService::Environment{&timers, &requests, &feedback, connectivity, scripted});
    }

    // Every server of the three classes with that id.
    void setFavouriteAtBackend(qint64 id, bool value)
    {
        // Goes through pointers so that the flag changes in the stored lists and not in copies of
        // them.
        for (QList<ServerModel>* list : {&freeList, &premiumList, &privateList}) {
            for (ServerModel& s : *list) {
                if (s.id == id) {
                    s.isFavourite = value;
                }
            }
        }
    }

    FakeTimerService timers;
    RecordingEventSink events;
    FakeRequestFailureHandler requests;
    FakeVpnUiFeedback feedback;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    VpnUseCaseMocks mocks;
    FakeVpnEngine* engine = nullptr;
    QString engineStatus;
    std::exception_ptr engineInitializeError;
    // The values the facade passed to its activity callback, in call order.
    QList<bool> vpnActive;
    QStringList log;

    // Stored settings.
    bool killSwitch = false;
    bool autoConnect = false;
    bool lastSelected = false;
    bool recommended = true;
    std::optional<ServerModel> lastSelectedServer;
    std::optional<ServerModel> lastConnectedServer;
    QHash<QString, QString> spParams;

    // The backend.
    QList<ServerModel> freeList;
    QList<ServerModel> premiumList;
    QList<ServerModel> privateList;
    QSet<QString> failingClasses;  // "free", "premium", "private"
    // Ids for which a favourite change fails with status 400 and leaves the lists as they were.
    QSet<qint64> refusedFavourites;
    std::optional<Completion<>> serverGate;  // while set and open, list requests wait
    // Works like serverGate, for favourite changes.
    std::optional<Completion<>> favouriteGate;
    std::optional<Completion<>> paramGate;  // while set and open, stored parameters wait
    Either<VpnConfigModel> tunnelOrder;

private:
    // QCoro tasks start eagerly, so the field already has its new value when the call returns,
    // even before the task is awaited. The reference is to a harness member and not to a local.
    QCoro::Task<bool> store(bool& field, bool value)
    {
        field = value;
        co_return true;
    }

    // The free flag wins over the private one, and a filter with neither counts as premium. A
    // missing key reads as false.
    static QString classOf(const QJsonObject& where)
    {
        if (where.value(QStringLiteral("for_free_use")).toBool()) {
            return QStringLiteral("free");
        }
        return where.value(QStringLiteral("private")).toBool() ? QStringLiteral("private") : QStringLiteral("premium");
    }

    QCoro::Task<Either<Page>> serversPage(QueryMap query)
    {
        // A missing or malformed filter parses to an empty object, which means the premium class
        // with no address filter.
        const QJsonObject where =
            QJsonDocument::fromJson(query.value(QStringLiteral("where")).toString().toUtf8()).object();
        const QString kind = classOf(where);
        const QString ip = where.value(QStringLiteral("ip")).toString();
        // Logged before the gate, so a test can see that a request has arrived while its answer is
        // still held back.
        log << QStringLiteral("servers %1%2").arg(kind, ip.isEmpty() ? QString() : u' ' + ip);
        if (serverGate) {
            co_await *serverGate;
        }
        // Checked after the gate, as the lists are, so a test can change the outcome of a request
        // that is already waiting.
        if (failingClasses.contains(kind)) {
            co_return Either<Page>(failure(RemoteException(RemoteExceptionKind::serverDefined, 500)));
        }
        const QList<ServerModel>& source = kind == u"free" ? freeList : kind == u"premium" ? premiumList : privateList;
        QList<ServerModel> items;
        for (const ServerModel& s : source) {
            if (ip.isEmpty() || s.ip == ip) {
                items << s;
            }
        }
        // Taken before the items are moved into the page. It counts the matches and not the whole
        // class: one hit among three servers gives 1.
        const qint64 total = items.size();
        co_return Either<Page>(Page{.maxResults = 100, .page = 1, .total = total, .items = std::move(items)});
    }

    QCoro::Task<bool> saveParam(QString key, QString value)
    {
        if (paramGate) {
            co_await *paramGate;
        }
        // Written only after the gate, so a read made during the wait still returns the old value.
        spParams[key] = value;
        co_return true;
    }

    QCoro::Task<Either<bool>> favourite(qint64 id, bool add)
    {
        log << QStringLiteral("favourite %1 %2").arg(id).arg(add ? QStringLiteral("add") : QStringLiteral("remove"));
        if (favouriteGate) {
            co_await *favouriteGate;
        }
        // The refusal comes before the update, so a failed change never shows up in a later server
        // list.
        if (refusedFavourites.contains(id)) {
            co_return Either<bool>(failure(RemoteException(RemoteExceptionKind::serverDefined, 400)));
        }
        // Updates the backend lists, so the next server request carries the new flag. The saved
        // last selected and last connected servers are separate copies and keep theirs.
        setFavouriteAtBackend(id, add);
        co_return Either<bool>(true);
    }
};

}  // namespace tavix::testing
