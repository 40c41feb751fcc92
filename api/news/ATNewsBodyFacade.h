#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsBodyModel.h"

struct ATNewsBodyResult : ATResult<ATNewsBodyModel> {
    static constexpr const char* className = "ATNewsBodyResult";
};

// GET /news/body: an article with its hot replies and recommended goods.
class ATNewsBodyFacade final : public ATMethodFacade {
public:
    ATNewsBodyFacade();
    void bodylimit(int32_t limit, int32_t isWifi, int32_t newsId, std::optional<std::string> lastId,
                   ATCompletion<ATNewsBodyResult> completion);
};
