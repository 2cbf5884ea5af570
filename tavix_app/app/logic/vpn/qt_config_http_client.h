#pragma once

#include "tavix_app/app/logic/vpn/engine_seams.h"

#include <QNetworkAccessManager>

namespace tavix {

class TimerService;

// The configuration download over QNetworkAccessManager, with its limit on the TimerService.
class QtConfigHttpClient final : public ConfigHttpClient {
public:
    explicit QtConfigHttpClient(TimerService& timers) : m_timers(&timers) {}
    QCoro::Task<ConfigHttpResponse> get(QUrl url, std::chrono::milliseconds limit) override;

private:
    TimerService* m_timers;
    QNetworkAccessManager m_network;
};

}  // namespace tavix
