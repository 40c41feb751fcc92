#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/users/ATUsersModel.h"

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

// Proving a mobile number: mode 0 registers, 1 completes a new Tavu account, 2 binds a number to
// the logged-in member (userInfo).
struct XQRegisterRoute {
    static constexpr const char* className = "XQRegisterViewController";
    enum Mode : int32_t { modeRegister = 0, modeTavu = 1, modeBind = 2 };
    int32_t mode = modeRegister;
    ATUsersModel userInfo;

    template <class V> void fields(V& v)
    {
        v("mode", mode);
        v("userInfo", userInfo);
    }
};

// The login form (mobile number and password).
struct XQLoginRoute {
    static constexpr const char* className = "XQLoginViewController";
    template <class V> void fields(V&) {}
};

// The login with a Tavu account.
struct XQTavuLoginRoute {
    static constexpr const char* className = "XQTavuLoginController";
    template <class V> void fields(V&) {}
};
