#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The speed of one server as the service measured it; a failed test arrives as a failure instead.
struct SpeedtestModel {
    qint64 upload = 0;
    qint64 download = 0;
    QString unit;
    bool hasError = false;
    QString errorTitle;
    QString errorDescription;

    bool operator==(const SpeedtestModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SpeedtestModel";
    static constexpr auto fields()
    {
        using T = SpeedtestModel;
        return std::tuple{field("upload", &T::upload),     field("download", &T::download),
                          field("unit", &T::unit),         field("hasError", &T::hasError),
                          field("errorTitle", &T::errorTitle), field("errorDescription", &T::errorDescription)};
    }
};

}  // namespace tavix
