#pragma once

// The me screens other features open (core/ScreenRouter.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"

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

// A member's page: the member's record ("userInfo") when the opener holds it, else the id alone
// ("userId").
struct XQMyPageRoute {
    static constexpr const char* className = "XQMyPageViewController";
    std::optional<ATUsersModel> userInfo;
    int64_t userId = 0;
    template <class V> void fields(V& v)
    {
        v("userInfo", userInfo);
        v("userId", userId);
    }
};

// A member's favourites (trends, posts, articles) with the member's totals.
struct XQMergedFavRoute {
    static constexpr const char* className = "XQMergedFavViewController";
    ATUsersModel userInfo;
    ATMyTotalModel myTotal;
    template <class V> void fields(V& v)
    {
        v("userInfo", userInfo);
        v("myTotal", myTotal);
    }
};

// A member's goods lists (marked, wanted, owned) with the member's totals.
struct XQPersonalGoodsRoute {
    static constexpr const char* className = "XQPersonalGoodsViewController";
    ATUsersModel userInfo;
    ATMyTotalModel myTotal;
    template <class V> void fields(V& v)
    {
        v("userInfo", userInfo);
        v("myTotal", myTotal);
    }
};

// A member's clock-ins.
struct XQPersonalClockInRoute {
    static constexpr const char* className = "XQPersonalClockInViewController";
    ATUsersModel userInfo;
    template <class V> void fields(V& v) { v("userInfo", userInfo); }
};

// A member's topics: the member's record, whose id "userId" replaces when given.
struct XQPersonalForumRoute {
    static constexpr const char* className = "XQPersonalForumViewController";
    ATUsersModel userInfo;
    std::optional<int32_t> userId;
    template <class V> void fields(V& v)
    {
        v("userInfo", userInfo);
        v("userId", userId);
    }
};

// The settings page.
struct XQSettingRoute {
    static constexpr const char* className = "XQSettingViewController";
    template <class V> void fields(V&) {}
};
