#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The login screens other features and tools open (core/ScreenRouter.h), with what their openers
// hand in.

// The last step of a registration through a social account: the account's id, picture, name and sex.
struct XQFinishRegSocialRoute {
    static constexpr const char* className = "XQFinishRegViewController";
    std::optional<std::string> socialId;
    std::optional<std::string> icon;
    std::optional<std::string> nickName;
    int32_t sex = 0;

    template <class V> void fields(V& v)
    {
        v("socialId", socialId);
        v("icon", icon);
        v("nickName", nickName);
        v("sex", sex);
    }
};
