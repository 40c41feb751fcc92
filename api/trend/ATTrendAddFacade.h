/*
 * Declares the publishing call together with its result type, an ATResult over ATTrendModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendModel.h"

struct ATTrendAddResult : ATResult<ATTrendModel> {
    static constexpr const char* className = "ATTrendAddResult";
};

// POST /trend/add: publishes a trend (pictures-with-tags and linked-goods JSON texts, or a video).
class ATTrendAddFacade final : public ATMethodFacade {
public:
    ATTrendAddFacade();
    // Three int32_t values are followed by five optional strings, so swapped arguments compile
    // without complaint; only `atUserIds`, a list of strings, has a type that sets it apart.
    void addclockInId(int32_t clockInId, int32_t entryId, int32_t type, std::optional<std::string> voteTitles,
                      std::optional<std::string> goods, std::optional<std::string> images,
                      std::optional<std::string> content, std::optional<std::string> videoUrl,
                      std::optional<std::vector<std::string>> atUserIds, ATCompletion<ATTrendAddResult> completion);
};
