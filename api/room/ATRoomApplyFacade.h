/*
 * Declares the host application and its string result. All four texts share one optional type, so
 * only their order tells them apart: experience, specialty, mobile, nickName.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATRoomApplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATRoomApplyResult";
};

// POST /room/apply: applies to become a host.
class ATRoomApplyFacade final : public ATMethodFacade {
public:
    ATRoomApplyFacade();
    void applyexperience(std::optional<std::string> experience, std::optional<std::string> specialty,
                         std::optional<std::string> mobile, std::optional<std::string> nickName,
                         ATCompletion<ATRoomApplyResult> completion);
};
