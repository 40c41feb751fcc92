#pragma once

// The trends feature's screens other features open (core/ScreenRouter.h).

// The trends tab's root screen (the tab bar's first root).
struct XQThredsRoute {
    static constexpr const char* className = "XQThredsViewController";
    template <class V> void fields(V&) {}
};

// The short-video recorder.
struct XQMicroVideoRoute {
    static constexpr const char* className = "XQMicroVideoViewController";
    template <class V> void fields(V&) {}
};

// The short-video drafts grid.
struct XQVideoTempRoute {
    static constexpr const char* className = "XQVideoTempViewController";
    template <class V> void fields(V&) {}
};
