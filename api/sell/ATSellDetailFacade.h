/*
 * Declares the detail request, whose reply carries an ATSellDetailModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/sell/ATSellDetailModel.h"

struct ATSellDetailResult : ATResult<ATSellDetailModel> {
    static constexpr const char* className = "ATSellDetailResult";
};

// GET /sell/detail: a release with a page of its replies.
class ATSellDetailFacade final : public ATMethodFacade {
public:
    ATSellDetailFacade();
    // limit comes before sellId, and since both are int32_t a swap would compile and ask for
    // another release.
    void detaillimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                     ATCompletion<ATSellDetailResult> completion);
};
