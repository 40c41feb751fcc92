#pragma once

// The recharge screens other features open (core/ScreenRouter.h).

// "我的Kiv币": the coin balance and the coin products (the me tab's balance row).
struct XQRechargeRoute {
    static constexpr const char* className = "XQRechargeViewController";
    template <class V> void fields(V&) {}
};
