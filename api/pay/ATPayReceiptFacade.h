#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATUsersModel.h"

struct ATPayReceiptResult : ATResult<ATUsersModel> {
    static constexpr const char* className = "ATPayReceiptResult";
};

// POST /pay/receipt: credits coin for a store receipt (Base64); the answer is the member with the
// new balance.
class ATPayReceiptFacade final : public ATMethodFacade {
public:
    ATPayReceiptFacade();
    void receiptreceipt(std::optional<std::string> receipt, ATCompletion<ATPayReceiptResult> completion);
};
