/*
 * Declares the guides request, which uses ATNewsListModel as its payload.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsListModel.h"

// Has a className of its own, so it is registered separately from the payload model.
struct ATNewsCheatsResult : ATResult<ATNewsListModel> {
    static constexpr const char* className = "ATNewsCheatsResult";
};

// GET /news/cheats: the identify guides list.
class ATNewsCheatsFacade final : public ATMethodFacade {
public:
    ATNewsCheatsFacade();
    void cheatsCompletion(ATCompletion<ATNewsCheatsResult> completion);
};
