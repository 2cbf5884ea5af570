#pragma once

#include "data/src/repositories/model/auth_response_data.h"
#include "domain/src/entity/auth_response_model.h"

#include <optional>

namespace tavix {

class AuthResponseDataMapper {
public:
    // Missing tokens are ""; a missing approval counts as approved; no reply reads as {}.
    static AuthResponseModel toModel(const std::optional<AuthResponseData>& data)
    {
        const AuthResponseData reply = data.value_or(AuthResponseData{});
        return AuthResponseModel{reply.accessToken.value_or(QString()), reply.refreshToken.value_or(QString()),
                                 reply.isApproveed.value_or(true)};
    }
};

}  // namespace tavix
