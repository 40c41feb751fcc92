/*
 * Declares the WeChat payment confirmation and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATUsersModel.h"

// The payload is the member model, as for the store receipt, so both payment paths hand their
// caller the same type.
struct ATPayWeiXinNoticeResult : ATResult<ATUsersModel> {
    static constexpr const char* className = "ATPayWeiXinNoticeResult";
};

// POST /pay/weiXinNotice: confirms a WeChat payment.
class ATPayWeiXinNoticeFacade final : public ATMethodFacade {
public:
    ATPayWeiXinNoticeFacade();
    void weiXinNoticenotice(std::optional<kit::Json> notice, ATCompletion<ATPayWeiXinNoticeResult> completion);
};
