#pragma once

#include <functional>

// The me feature's front door: registers its screens with the screen router (the me tab, asked for
// by name by the tab bar; a member's page and goods) and takes what it needs of other features.
namespace MeFeature {

struct Hooks {
    // Shows the publish entry window, marked as opened from the me tab.
    std::function<void()> showPublishWindow;
};

void registerFeature(Hooks hooks);

} // namespace MeFeature
