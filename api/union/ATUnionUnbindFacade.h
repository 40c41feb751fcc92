#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/users/ATUnionModel.h"

struct ATUnionUnbindResult : ATResult<std::vector<ATUnionModel>> {
    static constexpr const char* className = "ATUnionUnbindResult";
};

// POST /union/unbind: unbinds a social account; the answer is the member's bound accounts after the
// change.
class ATUnionUnbindFacade final : public ATMethodFacade {
public:
    ATUnionUnbindFacade();
    void unbindunionId(int32_t unionId, ATCompletion<ATUnionUnbindResult> completion);
};
