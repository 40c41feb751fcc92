/*
 * Declares the release list request, whose reply carries an ATSellListModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/sell/ATSellListModel.h"

struct ATSellListResult : ATResult<ATSellListModel> {
    static constexpr const char* className = "ATSellListResult";
};

// GET /sell/list: one page of a month's releases (sellTime "YYYYMM").
class ATSellListFacade final : public ATMethodFacade {
public:
    ATSellListFacade();
    // sellTime and lastId have the same type, so the compiler will not notice if they are swapped.
    void listsellTime(std::optional<std::string> sellTime, std::optional<std::string> lastId,
                      ATCompletion<ATSellListResult> completion);
};
