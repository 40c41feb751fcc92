/*
 * Declares the report call with string data; the reply id comes before the trend id, and both are
 * int32_t, so order matters.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersReportResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersReportResult";
};

// POST /users/report: reports a trend reply.
class ATUsersReportFacade final : public ATMethodFacade {
public:
    ATUsersReportFacade();
    void reporttrendReplyId(int32_t trendReplyId, int32_t trendId, ATCompletion<ATUsersReportResult> completion);
};
