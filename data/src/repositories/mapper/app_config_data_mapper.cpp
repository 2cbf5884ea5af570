/*
 * Builds the domain configuration from the received one, group by group: update, logs and links,
 * then the plain values. The groups are filled by position, not by name, so the order of the
 * arguments must follow the target types.
 */
#include "data/src/repositories/mapper/app_config_data_mapper.h"

namespace tavix {

RemoteAppConfig AppConfigDataMapper::toModel(const AppConfigData& data)
{
    RemoteAppConfig config;
    const AppUpdateData& update = data.update;
    // The cast through int keeps the numeric value: status 1 becomes the domain status numbered 1.
    // Renumbering one enumeration alone would change the meaning without a compile error.
    config.update = AppUpdateConfig{static_cast<AppUpdateStatus>(static_cast<int>(update.status)),
                                    update.changelog,
                                    update.latestBuild,
                                    update.latestVersion,
                                    update.minBuild,
                                    update.minVersion,
                                    update.storeUrl};
    const AppLogsData& logs = data.logs;
    config.logs = AppLogsConfig{logs.enabled,          static_cast<ClientLogLevel>(static_cast<int>(logs.level)),
                                logs.batchMaxBytes,    logs.batchMaxEntries,
                                logs.bufferMaxBytes,   logs.flushIntervalSec,
                                logs.flushThresholdEntries, logs.httpBodiesOnError};
    // Swapping two links of the same type here would still compile.
    const AppLinksData& links = data.links;
    config.links = AppLinksConfig{links.cabinet, links.plans, links.signUp, links.signIn, links.forgotPassword,
                                  links.terms,   links.privacy, links.rules, links.site};
    config.features = data.features;
    config.ttl = std::chrono::seconds(data.ttlSeconds);
    config.logsOverrideUntil = data.logsOverrideUntil;
    return config;
}

}  // namespace tavix
