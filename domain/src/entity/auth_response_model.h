#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The outcome of a sign-in. The tokens never appear in the text form.
struct AuthResponseModel {
    QString accessToken;
    QString refreshToken;
    bool isApproved = false;

    bool operator==(const AuthResponseModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AuthResponseModel";
    static constexpr auto fields()
    {
        using T = AuthResponseModel;
        return std::tuple{field("accessToken", &T::accessToken, FieldKind::secret),
                          field("refreshToken", &T::refreshToken, FieldKind::secret),
                          field("isApproved", &T::isApproved)};
    }
};

}  // namespace tavix
