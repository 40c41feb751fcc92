/*
 * Holds one coin product as plain data with zero or empty defaults and offers its members to a
 * visitor under fixed string keys.
 */
#pragma once

#include <cstdint>
#include <string>

// One coin product.
struct ATPayConfigModel {
    static constexpr const char* className = "ATPayConfigModel";

    int32_t payId = 0;
    std::string productId; // the store's product identifier
    int32_t money = 0;
    int32_t amount = 0; // coin amount
    int32_t presented = 0;
    std::string info;

    // The members are passed as modifiable lvalues, so the same walk can serve a visitor that
    // fills them and one that reads them.
    template <class Visitor> void fields(Visitor& v)
    {
        v("payId", payId);
        v("productId", productId);
        v("money", money);
        v("amount", amount);
        v("presented", presented);
        v("info", info);
    }
};
