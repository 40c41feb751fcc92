/*
 * Declares a request whose reply carries one ATKolModel, the type ATSolveListModel also holds in
 * its lists.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATKolModel.h"

struct ATRoomSolveDetailResult : ATResult<ATKolModel> {
    static constexpr const char* className = "ATRoomSolveDetailResult";
};

// GET /room/solveDetail: one consulting report.
class ATRoomSolveDetailFacade final : public ATMethodFacade {
public:
    ATRoomSolveDetailFacade();
    // Pass std::nullopt for lastId when there is none to give.
    void solveDetaillimit(int32_t limit, std::optional<std::string> lastId,
                          ATCompletion<ATRoomSolveDetailResult> completion);
};
