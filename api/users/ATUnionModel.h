#pragma once

#include <cstdint>
#include <string>

// One social account bound to the member.
struct ATUnionModel {
    static constexpr const char* className = "ATUnionModel";

    int32_t unionId = 0;
    std::string type; // "weixin", "qq" or "weibo"
    std::string nickName;
    std::string formatTime;

    template <class Visitor> void fields(Visitor& v)
    {
        v("unionId", unionId);
        v("type", type);
        v("nickName", nickName);
        v("formatTime", formatTime);
    }
};
