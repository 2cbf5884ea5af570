#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tavix {

// The status words of a history item.
enum class ConnectionHistoryStatusData { active, success, failed, pending, unknown };
TAVIX_ENUM_NAMES(ConnectionHistoryStatusData, "active", "success", "failed", "pending", "unknown");

// Any present value reads: one of the five words exactly, else `unknown`. It never fails.
template <>
struct JsonValueCodec<ConnectionHistoryStatusData> {
    static ConnectionHistoryStatusData read(const QJsonValue& value, const QString& where);
    static OrderedJson write(ConnectionHistoryStatusData value);
};

// One connection of the history; its duration is -1 when not sent.
struct ConnectionHistoryData {
    QString date;
    qint64 durationSeconds = -1;
    bool isActive = false;
    std::optional<ConnectionHistoryStatusData> status;
    QString message;
    QString platform;
    QString serverCountry;
    QString userIp;

    static ConnectionHistoryData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const ConnectionHistoryData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ConnectionHistoryData";
    static constexpr auto fields()
    {
        using T = ConnectionHistoryData;
        return std::tuple{jsonField("date", "date", &T::date),
                          jsonField("duration_seconds", "durationSeconds", &T::durationSeconds),
                          jsonField("is_active", "isActive", &T::isActive),
                          jsonField("status", "status", &T::status),
                          jsonField("message", "message", &T::message),
                          jsonField("platform", "platform", &T::platform),
                          jsonField("server_country", "serverCountry", &T::serverCountry),
                          jsonField("user_ip", "userIp", &T::userIp)};
    }
};

// The history request's query: "page", "max_results" (always 25), then each date only when set.
struct ConnectionHistoryQueryData {
    qint64 page = 1;
    qint64 maxResults = 25;
    std::optional<QString> dateFrom;
    std::optional<QString> dateTo;

    // The query's members in their order; absent dates are left out, never sent empty.
    QList<QPair<QString, QJsonValue>> entries() const;
    OrderedJson toJson() const;
    bool operator==(const ConnectionHistoryQueryData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ConnectionHistoryQueryData";
    static constexpr auto fields()
    {
        using T = ConnectionHistoryQueryData;
        return std::tuple{field("page", &T::page), field("maxResults", &T::maxResults), field("dateFrom", &T::dateFrom),
                          field("dateTo", &T::dateTo)};
    }
};

}  // namespace tavix
