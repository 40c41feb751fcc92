/*
 * Declares the order request for a coin product.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The order arrives as a plain string, which this type leaves unparsed for the caller.
struct ATPayGetOrderResult : ATResult<std::string> {
    static constexpr const char* className = "ATPayGetOrderResult";
};

// POST /pay/getOrder: an order for a coin product.
class ATPayGetOrderFacade final : public ATMethodFacade {
public:
    ATPayGetOrderFacade();
    void getOrderpayId(int32_t payId, ATCompletion<ATPayGetOrderResult> completion);
};
