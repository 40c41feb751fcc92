/*
 * Declares the list request, whose reply carries an ATSolveListModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATSolveListModel.h"

struct ATRoomSolveListResult : ATResult<ATSolveListModel> {
    static constexpr const char* className = "ATRoomSolveListResult";
};

// GET /room/solveList: one page of consulting reports.
class ATRoomSolveListFacade final : public ATMethodFacade {
public:
    ATRoomSolveListFacade();
    // lastId has the same string type as the lastId in ATSolveListModel, so a value from there
    // fits without conversion.
    void solveListlimit(int32_t limit, std::optional<std::string> lastId,
                        ATCompletion<ATRoomSolveListResult> completion);
};
