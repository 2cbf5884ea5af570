/*
 * Plays the VPN engine for the connection service. The service obtains it through factory, which
 * installs the service's handlers and hands the test a raw pointer; from then on the test scripts
 * errors and gates and reads the list of calls. Starting and stopping report CONNECTED or
 * DISCONNECTED through onStatus only after their waits and errors are passed, so a failed
 * operation reports no status.
 */
#pragma once

#include "shared/async/completion.h"
#include "shared/async/pending_waits.h"
#include "tavix_app/app/logic/vpn/engine_seams.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"

#include <QStringList>

#include <exception>
#include <functional>

namespace tavix::testing {

// A scripted engine. The handlers the service gave it are kept so a test can report status,
// faults and log lines; `start` runs the adapter's four stages on the trace, each finishing at
// once unless `holdStage` names one, which then waits for `release()`.
class FakeVpnEngine final : public VpnEngine {
public:
    using Service = VpnConnectionService;

    QCoro::Task<> initialize() override
    {
        calls << QStringLiteral("initialize");
        // The call is already in the list when this throws, as with the other scripted errors.
        if (initializeError) {
            std::rethrow_exception(initializeError);
        }
        // Left empty, initialization reports no status at all.
        if (!initialStatus.isEmpty()) {
            onStatus(VpnTraffic{initialStatus});
        }
        co_return;
    }
    QCoro::Task<> refreshState() override
    {
        calls << QStringLiteral("refreshState");
        co_return;
    }
    QCoro::Task<> start(QString subUrl, EngineStageRunner& trace) override
    {
        calls << QStringLiteral("start");
        startedWith = subUrl;
        for (const EngineStage stage : {EngineStage::configDownload, EngineStage::configCheck, EngineStage::engineConnect,
                                        EngineStage::serviceStarted}) {
            // The lambda is a coroutine that reads its captures through the closure object, so the
            // closure must outlive it. As a named local it stays in the frame of start during the
            // await below.
            const auto action = [this, stage]() -> QCoro::Task<bool> {
                if (holdStage == stage) {
                    // The wait uses a copy, so replacing held meanwhile does not affect this
                    // stage.
                    Completion<> gate = held;
                    const PendingWaits::Hold hold = m_waits.add(gate);
                    co_await gate;
                }
                // Both fields are needed: a failStage without startError has no effect. The check
                // follows the hold, so a stage can be held first and then made to fail.
                if (failStage == stage && startError) {
                    std::rethrow_exception(startError);
                }
                co_return true;
            };
            // Awaited inside the loop, so a stage begins only after the one before it has
            // finished. An exception that run passes on ends the loop and skips the CONNECTED
            // report.
            co_await trace.run(stage, action);
        }
        onStatus(VpnTraffic{QStringLiteral("CONNECTED")});
    }
    QCoro::Task<> stop() override
    {
        calls << QStringLiteral("stop");
        if (stopGate) {
            Completion<> gate = *stopGate;
            const PendingWaits::Hold hold = m_waits.add(gate);
            co_await gate;
        }
        // Checked after the gate, so the error can be set while the stop is waiting.
        if (stopError) {
            std::rethrow_exception(stopError);
        }
        onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});
        co_return;
    }
    QCoro::Task<bool> requestPermission() override
    {
        calls << QStringLiteral("requestPermission");
        if (permissionError) {
            std::rethrow_exception(permissionError);
        }
        co_return permission;
    }
    QCoro::Task<> selectOutboundOption(QString tag) override
    {
        // The tag becomes part of the entry: selecting "auto" adds "select auto" to the list.
        calls << QStringLiteral("select ") + tag;
        co_return;
    }
    QCoro::Task<> refreshOutboundPing() override
    {
        calls << QStringLiteral("ping");
        co_return;
    }

    // The completion stays settled, so a later start no longer waits at the held stage unless the
    // test assigns a new held first.
    void release() { held.complete(); }

    // The factory the service takes; the engine stays reachable through `engine`.
    static Service::EngineFactory factory(FakeVpnEngine*& engine)
    {
        // The caller's pointer is captured by reference and must still exist when the service
        // calls the factory.
        return [&engine](AppEventSink&, Service::TextCallback onFault, Service::TextCallback onLog,
                         Service::OptionsCallback onOptions, Service::StatusCallback onStatus) {
            auto made = std::make_unique<FakeVpnEngine>();
            made->onFault = std::move(onFault);
            made->onLog = std::move(onLog);
            made->onOptions = std::move(onOptions);
            made->onStatus = std::move(onStatus);
            // The returned unique_ptr owns the engine, so this pointer is valid only as long as
            // that owner keeps it.
            engine = made.get();
            return made;
        };
    }

    Service::TextCallback onFault;
    Service::TextCallback onLog;
    Service::OptionsCallback onOptions;
    Service::StatusCallback onStatus;

    QStringList calls;
    QString startedWith;
    QString initialStatus;
    bool permission = true;
    std::exception_ptr initializeError;
    std::exception_ptr permissionError;
    std::exception_ptr startError;
    std::exception_ptr stopError;
    std::optional<EngineStage> failStage;
    std::optional<EngineStage> holdStage;
    Completion<> held;
    std::optional<Completion<>> stopGate;  // while set, a stop waits for it

private:
    PendingWaits m_waits;  // a gate the test leaves closed ends with the fake
};

}  // namespace tavix::testing
