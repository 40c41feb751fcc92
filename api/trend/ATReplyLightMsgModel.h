#pragma once

#include <cstdint>
#include <string>

// The reply quoted by a trend notice.
struct ATReplyLightMsgModel {
    static constexpr const char* className = "ATReplyLightMsgModel";

    std::string content;
    std::string url;

    template <class Visitor> void fields(Visitor& v)
    {
        v("content", content);
        v("url", url);
    }
};
