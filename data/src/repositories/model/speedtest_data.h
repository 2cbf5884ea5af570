/*
 * Holds the speed-test figures as a plain value whose field table ties JSON keys to members.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// The speed-test reply.
struct SpeedtestData {
    qint64 upload = 0;
    qint64 download = 0;
    // The two figures are bare whole numbers, so pass this text along with them.
    QString unit;

    static SpeedtestData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // A new member joins this comparison by itself, but not the table in fields().
    bool operator==(const SpeedtestData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SpeedtestData";
    static constexpr auto fields()
    {
        using T = SpeedtestData;
        return std::tuple{jsonField("upload", "upload", &T::upload),
                          jsonField("download", "download", &T::download),
                          jsonField("unit", "unit", &T::unit)};
    }
};

}  // namespace tavix
