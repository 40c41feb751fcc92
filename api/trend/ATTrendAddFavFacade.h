/*
 * Declares the like call, whose result is an ATResult over a plain string, so its type offers no
 * updated ATTrendModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendAddFavResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendAddFavResult";
};

// GET /trend/addFav: likes a trend.
class ATTrendAddFavFacade final : public ATMethodFacade {
public:
    ATTrendAddFavFacade();
    void addFavtrendId(int32_t trendId, ATCompletion<ATTrendAddFavResult> completion);
};
