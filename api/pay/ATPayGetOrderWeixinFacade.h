#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATPayGetOrderWeixinResult : ATResult<std::string> {
    static constexpr const char* className = "ATPayGetOrderWeixinResult";
};

// POST /pay/getOrderWeixin: a WeChat order for a coin product.
class ATPayGetOrderWeixinFacade final : public ATMethodFacade {
public:
    ATPayGetOrderWeixinFacade();
    void getOrderWeixinpayId(int32_t payId, ATCompletion<ATPayGetOrderWeixinResult> completion);
};
