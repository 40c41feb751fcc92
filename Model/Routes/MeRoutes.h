#pragma once

// The me screens other features open (core/ScreenRouter.h).

#include <memory>
#include <string>

namespace kit {
class Image;
}

// The me tab (the tab bar's fourth root).
struct XQMineRoute {
    static constexpr const char* className = "XQMineViewController";
    template <class V> void fields(V&) {}
};

// The logged-in member's invite code page: the code and the member's name (the avatar the opener
// shows goes in through XQInviteCodeImageTarget; it only feeds the shares).
struct XQInviteCodeRoute {
    static constexpr const char* className = "XQInviteCodeViewController";
    std::string inviteCode;
    std::string userName;
    template <class V> void fields(V& v)
    {
        v("inviteCode", inviteCode);
        v("userName", userName);
    }
};

class XQInviteCodeImageTarget {
public:
    virtual ~XQInviteCodeImageTarget() = default;
    virtual void setHeaderImage(std::shared_ptr<kit::Image> image) = 0;
};
