#pragma once

#include <cstdint>

// The look of a navigation bar. The numbers are the system's own: a screen's `navgationBarStyle`
// takes light, dark or untouched (the screen leaves the bar as it finds it); the self-drawn bar
// (XQNavgationBar) is light for `light` and dark for any other value.
enum class XQBarStyle : uint32_t {
    light = 0,
    dark = 1,
    untouched = 2,
};
