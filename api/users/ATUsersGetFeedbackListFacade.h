/*
 * Declares the feedback request and its ATFeedbackListModel result. There is no userId argument,
 * in contrast to the collected and followed lists, so a caller gives a limit and, optionally, a
 * lastId.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFeedbackListModel.h"

struct ATUsersGetFeedbackListResult : ATResult<ATFeedbackListModel> {
    static constexpr const char* className = "ATUsersGetFeedbackListResult";
};

// POST /users/getFeedbackList: one page of feedback entries.
class ATUsersGetFeedbackListFacade final : public ATMethodFacade {
public:
    ATUsersGetFeedbackListFacade();
    void getFeedbackListlimit(int32_t limit, std::optional<std::string> lastId,
                              ATCompletion<ATUsersGetFeedbackListResult> completion);
};
