#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class CancelToken;
class RestApiClient;
class TimerService;

// Downloads catalog mirrors and pings candidate API bases over the endpoint client
// (no base address, no interceptors, redirects never followed).
class EndpointApiService {
public:
    static constexpr std::chrono::seconds timeLimit{5};

    EndpointApiService(std::shared_ptr<RestApiClient> client, TimerService& timers, QString serviceName);
    virtual ~EndpointApiService() = default;

    // The mirror's text, or none on any failure (status, size above 64 KiB, malformed UTF-8, 5 s).
    virtual QCoro::Task<std::optional<QString>> download(QUrl url);
    // Healthy exactly when GET <base>/ping answers 200 with a JSON object whose "service" is ours.
    virtual QCoro::Task<bool> ping(QString base, std::shared_ptr<CancelToken> token);

private:
    QCoro::Task<std::optional<QString>> downloadNow(QUrl url, std::shared_ptr<CancelToken> token);
    QCoro::Task<bool> pingNow(QString base, std::shared_ptr<CancelToken> token);

    std::shared_ptr<RestApiClient> m_client;
    TimerService& m_timers;
    QString m_serviceName;
};

}  // namespace tavix
