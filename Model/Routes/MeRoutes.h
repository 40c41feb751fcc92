#pragma once

// The me screens other features open (core/ScreenRouter.h).

// The me tab (the tab bar's fourth root).
struct XQMineRoute {
    static constexpr const char* className = "XQMineViewController";
    template <class V> void fields(V&) {}
};
