/*
 * Holds a gift's values and exposes them to a visitor by key.
 */
#pragma once

#include <cstdint>
#include <string>

// A gift, or the paid-question record of a room.
struct ATGiftModel {
    static constexpr const char* className = "ATGiftModel";

    int32_t giftId = 0;
    std::string name;
    std::string icon;
    int32_t amount = 0;
    int32_t type = 0;
    std::string image;
    int32_t effect = 0;

    // Members are passed by reference, so a visitor can read or overwrite them; those it leaves
    // alone keep their values.
    template <class Visitor> void fields(Visitor& v)
    {
        v("giftId", giftId);
        v("name", name);
        v("icon", icon);
        v("amount", amount);
        v("type", type);
        v("image", image);
        v("effect", effect);
    }
};
