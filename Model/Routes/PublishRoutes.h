#pragma once

#include <memory>
#include <string>

#include "api/clockIn/ATClockInModel.h"
#include "api/trend/ATTrendModel.h"
#include "kit/base/Date.h"

// The publish screens other features open (core/ScreenRouter.h), with what their openers hand in.

class XQPublishClockInViewControllerDelegate {
public:
    virtual ~XQPublishClockInViewControllerDelegate() = default;
    // A quick clock-in's screen was left without publishing: whether a reminder was asked for, and
    // its time (the current moment when none was).
    virtual void publishClockInViewControllerDidCancel(bool remind, kit::Date date) = 0;
    virtual void publishClockInViewControllerDidSucceed(const ATTrendModel& trend) = 0;
};

// What the opener of the clock-in publish screen sets on the screen it made by route.
class XQPublishClockInReceiver {
public:
    virtual ~XQPublishClockInReceiver() = default;
    virtual void setDelegate(std::weak_ptr<XQPublishClockInViewControllerDelegate> delegate) = 0;
    // The text of the empty text box.
    virtual void setPlaceHolderText(const std::string& text) = 0;
};

// One day's record of a clock-in.
struct XQPublishClockInRoute {
    static constexpr const char* className = "XQPublishClockInViewController";
    ATClockInModel clockIn;
    bool haveAttended = false;

    template <class V> void fields(V& v)
    {
        v("clockIn", clockIn);
        v("haveAttended", haveAttended);
    }
};

// The first post of a new topic named forumTitle.
struct XQPublishCreateForumRoute {
    static constexpr const char* className = "XQPublishCreateForumViewController";
    std::string forumTitle;
    template <class V> void fields(V& v) { v("forumTitle", forumTitle); }
};
