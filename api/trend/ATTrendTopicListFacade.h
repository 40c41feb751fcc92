/*
 * Pairs the topic list request with an ATTopicListModel answer, which reaches the caller through
 * the completion, as topicListlimit itself returns nothing.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTopicListModel.h"

struct ATTrendTopicListResult : ATResult<ATTopicListModel> {
    static constexpr const char* className = "ATTrendTopicListResult";
};

// GET /trend/topicList: one page of trend topics.
class ATTrendTopicListFacade final : public ATMethodFacade {
public:
    ATTrendTopicListFacade();
    void topicListlimit(int32_t limit, std::optional<std::string> lastId,
                        ATCompletion<ATTrendTopicListResult> completion);
};
