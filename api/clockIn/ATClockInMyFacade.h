/*
 * Declares the request for a member's clock-ins and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/clockIn/ATClockInListModel.h"

// Has the same payload model as ATClockInListResult, so one screen can read both answers alike
// while their class names differ.
struct ATClockInMyResult : ATResult<ATClockInListModel> {
    static constexpr const char* className = "ATClockInMyResult";
};

// GET /clockIn/my: one page of a member's clock-ins.
class ATClockInMyFacade final : public ATMethodFacade {
public:
    ATClockInMyFacade();
    void myuserId(int32_t userId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                  ATCompletion<ATClockInMyResult> completion);
};
