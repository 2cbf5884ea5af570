#pragma once
#include "standins/service/src/core/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>
#include <optional>

namespace tavix::standin {

// Plans of the catalogue and plans held by users, in the service's JSON forms.
class PlanRecords {
public:
    explicit PlanRecords(Database& db);

    std::optional<QVariantMap> option(qint64 optionId);
    // SubscriptionOptionData
    QJsonObject optionJson(const QVariantMap& option) const;
    // SubscriptionGroupData, with its options; translations of that language (1 English, 2 Russian) first
    QJsonObject groupJson(const QJsonObject& group, qint64 languageId);
    // UserPlanData, with the plan details under "plan"
    QJsonObject userPlanJson(const QVariantMap& plan);
    QList<QVariantMap> activePlans(qint64 userId);
    // The main plan the user holds now, none when there is none.
    std::optional<QVariantMap> mainPlan(qint64 userId);
    // Gives the user an option: its months added after any running plan of the same type.
    qint64 grant(qint64 userId, qint64 optionId, qint64 invoiceId, qint64 countryId);

private:
    Database& m_db;
};

}  // namespace tavix::standin
