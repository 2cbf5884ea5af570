#pragma once

#include "shared/constants/flavor.h"
#include "shared/json/json_writer.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavix {

class AppPreferences;

// Query of GET "/app/config" in its order; values are texts or integers.
using AppConfigQuery = std::vector<std::pair<QString, QVariant>>;

// The cache remembers what it was fetched for (query, language, base, token digest), so a
// change of account or server never serves another context's configuration.
class AppConfigLocalDataSource {
public:
    // `devBaseUrl` gives the developer configuration's effective base, `currentApiBase` the
    // failover's working base.
    AppConfigLocalDataSource(std::shared_ptr<AppPreferences> preferences, std::function<QString()> devBaseUrl,
                             std::function<QString()> currentApiBase, Flavor flavor = kAppFlavor());

    // The stored interface language when it is en, ru or uk (any case), else "en".
    QString language() const;
    // The query followed by "current_language", "base_url" and "token_hash".
    QCoro::Task<OrderedJson> buildCacheContext(AppConfigQuery query);
    std::optional<QString> readCachedConfig() const;
    QCoro::Task<> saveCachedConfig(QString json);

private:
    std::shared_ptr<AppPreferences> m_preferences;
    std::function<QString()> m_devBaseUrl;
    std::function<QString()> m_currentApiBase;
    Flavor m_flavor;
};

}  // namespace tavix
