/*
 * Declares the notification switch request.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The payload is a plain string, so this result needs no model of its own in the group's
// registration.
struct ATNoticeSetResult : ATResult<std::string> {
    static constexpr const char* className = "ATNoticeSetResult";
};

// POST /notice/set: switches notifications.
class ATNoticeSetFacade final : public ATMethodFacade {
public:
    ATNoticeSetFacade();
    void setstatus(int32_t status, ATCompletion<ATNoticeSetResult> completion);
};
