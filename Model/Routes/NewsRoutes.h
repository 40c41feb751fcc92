#pragma once

// The news feature's screens that other features open, one typed route each
// (core/ScreenRouter.h). By-name openers (the web bridge, push rows) use the same keys.

#include <cstdint>
#include <memory>

#include "api/news/ATNewsModel.h"
#include "api/sell/ATSellModel.h"

// The news tab's root (the tab bar asks for it by name).
struct XQNewsRootRoute {
    static constexpr const char* className = "XQNewsRootViewController";
    template <class V> void fields(V&) {}
};

// One article: a list's model ("newsModel"), or its id alone ("newsId"); "guest" for the guest home.
struct XQNewsContentRoute {
    static constexpr const char* className = "XQNewsContentViewController";
    ATNewsModel newsModel;
    int64_t newsId = 0;
    bool guest = false;
    template <class V> void fields(V& v)
    {
        v("newsModel", newsModel);
        v("newsId", newsId);
        v("guest", guest);
    }
};

// Told when the article leaves the member's collection (the collected-news list removes its row).
class XQNewsContentViewControllerDelegate {
public:
    virtual ~XQNewsContentViewControllerDelegate() = default;
    virtual void removeCell(const ATNewsModel& news) = 0;
};

// What a list sets on an article page made from XQNewsContentRoute.
class XQNewsContentDelegateTarget {
public:
    virtual ~XQNewsContentDelegateTarget() = default;
    virtual void setDelegate(std::weak_ptr<XQNewsContentViewControllerDelegate> delegate) = 0;
};

// The release calendar, on the current month or on the month of "sellModel" (sellId 0: none).
struct XQSellCalendarRoute {
    static constexpr const char* className = "XQSellCalendarController";
    ATSellModel sellModel;
    template <class V> void fields(V& v) { v("sellModel", sellModel); }
};

// One release's detail page.
struct XQSellDetailRoute {
    static constexpr const char* className = "XQSellDetailViewController";
    int32_t sellId = 0;
    template <class V> void fields(V& v) { v("sellId", sellId); }
};

// All replies of one release.
struct XQSellReplyRoute {
    static constexpr const char* className = "XQSellReplyController";
    int32_t sellId = 0;
    template <class V> void fields(V& v) { v("sellId", sellId); }
};

// The member's release reminders.
struct XQRemindRoute {
    static constexpr const char* className = "XQRemindViewController";
    template <class V> void fields(V&) {}
};
