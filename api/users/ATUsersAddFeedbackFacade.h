/*
 * Declares the feedback request and its answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// Adds only a name to ATResult<std::string>; the name has to stay distinct, since the registry
// finds classes by it.
struct ATUsersAddFeedbackResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersAddFeedbackResult";
};

// POST /users/addFeedback: sends feedback or a report text.
class ATUsersAddFeedbackFacade final : public ATMethodFacade {
public:
    ATUsersAddFeedbackFacade();
    void addFeedbackcontent(std::optional<std::string> content, ATCompletion<ATUsersAddFeedbackResult> completion);
};
