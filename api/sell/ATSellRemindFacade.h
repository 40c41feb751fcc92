/*
 * Declares the reminder request, whose reply uses the same ATSellListModel as /sell/list.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/sell/ATSellListModel.h"

// A type separate from ATSellListResult despite the equal payload, so each has its own class name.
struct ATSellRemindResult : ATResult<ATSellListModel> {
    static constexpr const char* className = "ATSellRemindResult";
};

// GET /sell/remind: one page of the member's release reminders.
class ATSellRemindFacade final : public ATMethodFacade {
public:
    ATSellRemindFacade();
    void remindlastId(std::optional<std::string> lastId, ATCompletion<ATSellRemindResult> completion);
};
