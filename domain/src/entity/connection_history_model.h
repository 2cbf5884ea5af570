/*
 * Carries both sides of a history request: ConnectionHistoryQueryModel holds the page and date
 * bounds asked for, and ConnectionHistoryModel holds one connection of the answer. Both are plain
 * values with memberwise equality, and neither checks its contents.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavix {

enum class ConnectionHistoryStatus { active, success, problem, pending, unknown };
// The texts follow the enumerators in order; keep both lists in step.
TAVIX_ENUM_NAMES(ConnectionHistoryStatus, "active", "success", "problem", "pending", "unknown");

// One connection of the account's history. A copy with a field changed is an ordinary copy.
struct ConnectionHistoryModel {
    qint64 id = 0;  // the reply carries no identifier
    ConnectionHistoryStatus status = ConnectionHistoryStatus::unknown;
    // Stored apart from status: nothing in this type ties it to ConnectionHistoryStatus::active,
    // so whoever fills the model must set both.
    bool isActive = false;
    QString countryCode;
    QString countryName;
    QString ip;
    // Held as text, while the query's date bounds are QDateTime values.
    QString startedAt;
    // 0 is a duration of its own, so test for a negative value before adding durations up; two
    // unknown ones would otherwise sum to -2.
    qint64 durationSeconds = -1;  // -1 when the server gave none
    QString protocol;
    QString deviceName;

    bool operator==(const ConnectionHistoryModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ConnectionHistoryModel";
    static constexpr auto fields()
    {
        using T = ConnectionHistoryModel;
        return std::tuple{field("id", &T::id),
                          field("status", &T::status),
                          field("isActive", &T::isActive),
                          field("countryCode", &T::countryCode),
                          field("countryName", &T::countryName),
                          field("ip", &T::ip),
                          field("startedAt", &T::startedAt),
                          field("durationSeconds", &T::durationSeconds),
                          field("protocol", &T::protocol),
                          field("deviceName", &T::deviceName)};
    }
};

// What a history request asks for; absent dates mean no bound on that side.
struct ConnectionHistoryQueryModel {
    // The default asks for page 1, whereas PaginationModel::page in a reply is 0 when no page
    // number was sent.
    qint64 page = 1;
    qint64 maxResults = 25;
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo;

    bool operator==(const ConnectionHistoryQueryModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ConnectionHistoryQueryModel";
    static constexpr auto fields()
    {
        using T = ConnectionHistoryQueryModel;
        return std::tuple{field("page", &T::page), field("maxResults", &T::maxResults),
                          field("dateFrom", &T::dateFrom), field("dateTo", &T::dateTo)};
    }
};

}  // namespace tavix
