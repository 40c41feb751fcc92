/*
 * Describes one brand by number, name and type, and offers these to a visitor under the same keys.
 */
#pragma once

#include <cstdint>
#include <string>

// One brand.
struct ATGoodsBrandsModel {
    static constexpr const char* className = "ATGoodsBrandsModel";

    int32_t goodsBrandId = 0;
    std::string brandName;
    int32_t type = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("goodsBrandId", goodsBrandId);
        v("brandName", brandName);
        v("type", type);
    }
};
