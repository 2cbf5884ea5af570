#pragma once

#include "data/src/repositories/model/client_log_entry_data.h"
#include "domain/src/entity/value_type.h"
#include "shared/json/json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// Wire enumerations, each written as its value's name.
enum class ClientLogFlushReasonData { periodic, threshold, foreground, launch, ticket };
TAVIX_ENUM_NAMES(ClientLogFlushReasonData, "periodic", "threshold", "foreground", "launch", "ticket");
enum class ClientLogPlatformData { ios, android, extension, macos, windows, linux };
TAVIX_ENUM_NAMES(ClientLogPlatformData, "ios", "android", "extension", "macos", "windows", "linux");
enum class ClientLogNetworkData { wifi, cellular, none, other };
TAVIX_ENUM_NAMES(ClientLogNetworkData, "wifi", "cellular", "none", "other");

// The application block of a batch.
struct ClientLogAppData {
    ClientLogPlatformData platform = ClientLogPlatformData::windows;
    qint64 build = 0;
    std::optional<QString> version;
    std::optional<QString> os;
    std::optional<QString> model;
    std::optional<QString> locale;
    std::optional<ClientLogNetworkData> network;

    bool operator==(const ClientLogAppData&) const = default;

    OrderedJson toJson() const;
    static ClientLogAppData fromJson(const QJsonObject& object);
};

// One upload batch; built once and re-sent unchanged until accepted or dropped.
struct ClientLogBatchData {
    QString id;
    QString deviceId;
    QDateTime sentAt;
    ClientLogFlushReasonData reason = ClientLogFlushReasonData::periodic;
    ClientLogAppData app;
    QList<ClientLogEntryData> logs;

    bool operator==(const ClientLogBatchData&) const = default;

    OrderedJson toJson() const;
    QByteArray toJsonText() const { return toJson().toJson(); }
    // Strict reading of a stored batch; throws JsonFormatError.
    static ClientLogBatchData fromJson(const QJsonObject& object);
};

// The service's reply to an accepted batch. The body is never read, so the fields stay absent.
struct ClientLogResponseData {
    std::optional<qint64> accepted;
    std::optional<qint64> duplicates;
    std::optional<qint64> rejected;

    bool operator==(const ClientLogResponseData&) const = default;
};

}  // namespace tavix
