/*
 * Declares the edit request, whose result carries an ATIdentifyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/identify/ATIdentifyModel.h"

struct ATIdentifyEditResult : ATResult<ATIdentifyModel> {
    static constexpr const char* className = "ATIdentifyEditResult";
};

// POST /identify/edit: completes an identify request.
class ATIdentifyEditFacade final : public ATMethodFacade {
public:
    ATIdentifyEditFacade();
    // images is one optional string here, although ATIdentifyModel keeps a list of images;
    // atUserIds likewise takes strings where the model holds whole users.
    void editstatus(int32_t status, int32_t identifyId, std::optional<std::string> title,
                    std::optional<std::string> images, std::optional<std::string> content,
                    std::optional<std::vector<std::string>> atUserIds, ATCompletion<ATIdentifyEditResult> completion);
};
