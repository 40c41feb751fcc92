#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Controller/Base/XQMemberTrendsContainer.h"

namespace kit {
class Image;
}

// The me feature's front door: registers its screens with the screen router (the me tab, asked for
// by name by the tab bar; a member's page and goods) and takes what it needs of other features.
namespace MeFeature {

struct Hooks {
    // Shows the publish entry window, marked as opened from the me tab.
    std::function<void()> showPublishWindow;
    // Makes the trend detail container a member page opens over its grid.
    XQMemberTrendsContainer::Maker makeTrendsContainer;
    // The share service: the app itself (with its sheet), and an invite code sent at once to a
    // target (1 WeChat friends, 2 Moments, 3 QQ, 4 Weibo).
    std::function<void()> shareApp;
    std::function<void(int64_t target, const std::string& userName, const std::string& inviteCode,
                       std::shared_ptr<kit::Image> headerImage)>
        shareInviteCode;
};

void registerFeature(Hooks hooks);
// The hooks given at start-up (empty ones before).
const Hooks& hooks();

} // namespace MeFeature
