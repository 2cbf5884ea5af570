#pragma once

#include "domain/src/events/app_event_sink.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// What the engine adapter uses of other parts of the application, as narrow interfaces:
// the connection trace runs its stages and a plain HTTP client downloads the configuration
// document; its HTTP event goes to the application's event sink.

namespace tavix {

// The stages that the engine adapter runs, in their order.
enum class EngineStage { configDownload, configCheck, engineConnect, serviceStarted };

QString engineStageCode(EngineStage stage);

// Runs one stage of a connection attempt (the connection trace): gives the action's result,
// where false marks a stage that did not succeed; an error of the action passes on.
class EngineStageRunner {
public:
    virtual ~EngineStageRunner() = default;
    virtual QCoro::Task<bool> run(EngineStage stage, std::function<QCoro::Task<bool>()> action) = 0;
};

struct ConfigHttpResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// A plain GET without extra headers. Fails with VpnTimeoutError when the limit passes, with
// SocketError, HandshakeError, HttpProtocolError or VpnHttpClientError otherwise; any HTTP status
// is a response.
class ConfigHttpClient {
public:
    virtual ~ConfigHttpClient() = default;
    virtual QCoro::Task<ConfigHttpResponse> get(QUrl url, std::chrono::milliseconds limit) = 0;
};

}  // namespace tavix
