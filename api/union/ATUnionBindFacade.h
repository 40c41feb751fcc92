#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/users/ATUnionModel.h"

struct ATUnionBindResult : ATResult<std::vector<ATUnionModel>> {
    static constexpr const char* className = "ATUnionBindResult";
};

// POST /union/bind: binds a social account; the answer is the member's bound accounts after the
// change.
class ATUnionBindFacade final : public ATMethodFacade {
public:
    ATUnionBindFacade();
    void bindexpire(int32_t expire, std::optional<std::string> refreshToken, std::optional<std::string> type,
                    std::optional<std::string> accessToken, std::optional<std::string> openId,
                    ATCompletion<ATUnionBindResult> completion);
};
