#pragma once

#include "domain/src/entity/app_config.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace tavix {

// The observable remote application configuration as the application core reads it;
// AppConfigStore implements it.
class AppConfigSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The cached configuration, or none.
    virtual std::optional<CachedAppConfig> config() const = 0;

    // The first load and first refresh; every call shares one run. Fails when that run fails.
    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> refresh() = 0;
    virtual QCoro::Task<> refreshOnResume() = 0;
    // Forgets the configuration and the refresh state; returns at once.
    virtual void invalidate() = 0;

signals:
    void configChanged();
};

}  // namespace tavix
