/*
 * Declares the paged clock-in list request and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/clockIn/ATClockInListModel.h"

struct ATClockInListResult : ATResult<ATClockInListModel> {
    static constexpr const char* className = "ATClockInListResult";
};

// GET /clockIn/list: one page of clock-ins.
class ATClockInListFacade final : public ATMethodFacade {
public:
    ATClockInListFacade();
    // limit is optional JSON and lastId optional text, so a caller can pass std::nullopt for both
    // and name no position.
    void listlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                   ATCompletion<ATClockInListResult> completion);
};
