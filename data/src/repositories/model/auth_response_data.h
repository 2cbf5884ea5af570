/*
 * Holds the sign-in reply as optional members, so an absent token stays distinct from an empty
 * one, and lists them with their JSON keys in fields().
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// The sign-in reply. The tokens are credentials: the text form hides them.
struct AuthResponseData {
    std::optional<QString> accessToken;
    std::optional<bool> isApproveed;
    std::optional<QString> refreshToken;

    static AuthResponseData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const AuthResponseData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AuthResponseData";
    static constexpr auto fields()
    {
        using T = AuthResponseData;
        // The JSON key may differ from the member: "approved" fills isApproveed. secret() marks
        // the entries whose values the text form hides, so a new credential needs it too.
        return std::tuple{jsonField("token", "accessToken", &T::accessToken).secret(),
                          jsonField("approved", "isApproveed", &T::isApproveed),
                          jsonField("refresh", "refreshToken", &T::refreshToken).secret()};
    }
};

}  // namespace tavix
