#pragma once

#include <functional>

#include "Controller/Me/XQMemberTrendsContainer.h"

// The me feature's front door: registers its screens with the screen router (the me tab, asked for
// by name by the tab bar; a member's page and goods) and takes what it needs of other features.
namespace MeFeature {

struct Hooks {
    // Shows the publish entry window, marked as opened from the me tab.
    std::function<void()> showPublishWindow;
    // Makes the trend detail container a member page opens over its grid.
    XQMemberTrendsContainer::Maker makeTrendsContainer;
};

void registerFeature(Hooks hooks);

} // namespace MeFeature
