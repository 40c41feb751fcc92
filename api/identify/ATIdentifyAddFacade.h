/*
 * Declares the request that submits an item for identification; its completion receives an
 * ATIdentifyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/identify/ATIdentifyModel.h"

struct ATIdentifyAddResult : ATResult<ATIdentifyModel> {
    static constexpr const char* className = "ATIdentifyAddResult";
};

// POST /identify/add: sends an identify request.
class ATIdentifyAddFacade final : public ATMethodFacade {
public:
    ATIdentifyAddFacade();
    // goods, title, images and content share one type and stand next to each other, so arguments
    // in the wrong order compile unnoticed.
    void addstatus(int32_t status, std::optional<std::string> goods, std::optional<std::string> title,
                   std::optional<std::string> images, std::optional<std::string> content,
                   std::optional<std::vector<std::string>> atUserIds, ATCompletion<ATIdentifyAddResult> completion);
};
