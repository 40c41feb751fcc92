/*
 * Pairs the topic page request with an ATTopicTrendListModel answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTopicTrendListModel.h"

struct ATTrendTopicResult : ATResult<ATTopicTrendListModel> {
    static constexpr const char* className = "ATTrendTopicResult";
};

// GET /trend/topic: one page of a trend topic.
class ATTrendTopicFacade final : public ATMethodFacade {
public:
    ATTrendTopicFacade();
    // topicId comes before limit and both are int32_t, so the compiler does not catch a swap.
    void topictopicId(int32_t topicId, int32_t limit, std::optional<std::string> lastId,
                      ATCompletion<ATTrendTopicResult> completion);
};
