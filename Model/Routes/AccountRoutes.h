#pragma once

#include "api/users/ATRecommendMsgModel.h"

// The account screens other features and tools open (core/ScreenRouter.h), with what their openers
// hand in.

// The members, goods and clock-ins recommended to a member who has just registered.
struct XQLoginRecommendRoute {
    static constexpr const char* className = "XQLoginRecommendViewController";
    ATRecommendMsgModel recommend;

    template <class V> void fields(V& v) { v("recommend", recommend); }
};

// The logged-in member's account security (bound number and social accounts, password).
struct XQAccountSecurityRoute {
    static constexpr const char* className = "XQAccountSecurityController";
    template <class V> void fields(V&) {}
};

// The logged-in member's profile editing.
struct XQUserInfoRoute {
    static constexpr const char* className = "XQUserInfoViewController";
    template <class V> void fields(V&) {}
};
