#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendDelFavResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendDelFavResult";
};

// GET /trend/delFav: takes back the like of a trend.
class ATTrendDelFavFacade final : public ATMethodFacade {
public:
    ATTrendDelFavFacade();
    void delFavtrendId(int32_t trendId, ATCompletion<ATTrendDelFavResult> completion);
};
