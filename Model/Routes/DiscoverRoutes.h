#pragma once

// The discover feature's screens other features open (core/ScreenRouter.h).

// The discover tab's root screen (the tab bar asks for it by name).
struct XQDiscoverRoute {
    static constexpr const char* className = "XQDiscoverViewController";
    template <class V> void fields(V&) {}
};
