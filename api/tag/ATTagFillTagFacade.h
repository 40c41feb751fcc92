/*
 * Declares the tag suggestion call, whose result is an ATResult over a plain list of strings, so a
 * suggestion carries a name but no tag id.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"

struct ATTagFillTagResult : ATResult<std::vector<std::string>> {
    static constexpr const char* className = "ATTagFillTagResult";
};

// POST /tag/fillTag: tag name suggestions for the typed text.
class ATTagFillTagFacade final : public ATMethodFacade {
public:
    ATTagFillTagFacade();
    void fillTaglimit(int32_t limit, std::optional<std::string> tagName, ATCompletion<ATTagFillTagResult> completion);
};
