#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATNoticeDelTrendsResult : ATResult<std::string> {
    static constexpr const char* className = "ATNoticeDelTrendsResult";
};

// POST /notice/delTrends: deletes notices (the key begins with a capital N).
class ATNoticeDelTrendsFacade final : public ATMethodFacade {
public:
    ATNoticeDelTrendsFacade();
    void delTrendsNoticeTrendsIds(std::optional<kit::Json> NoticeTrendsIds,
                                  ATCompletion<ATNoticeDelTrendsResult> completion);
};
