/*
 * Declares the following feed's request and its answer, one ATTrendListModel, whose maxId and
 * lastId match the optional parameters of listlimit and supply the next request.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendListModel.h"

struct ATTrendListResult : ATResult<ATTrendListModel> {
    static constexpr const char* className = "ATTrendListResult";
};

// GET /trend/list: one page of the following feed.
class ATTrendListFacade final : public ATMethodFacade {
public:
    ATTrendListFacade();
    void listlimit(int32_t limit, std::optional<std::string> maxId, std::optional<std::string> lastId,
                   ATCompletion<ATTrendListResult> completion);
};
