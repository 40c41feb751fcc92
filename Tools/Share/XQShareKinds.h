#pragma once

// The rows of the share service's two tables (the share types and the targets); the service's own
// sources only.

#include <optional>
#include <string>

#include "Tools/Share/XQShareViewController.h"
#include "ui/XQActionSheetView.h"

// One row per share type: its link and how each target's message differs from the plain one
// (title, description, thumbnail and link of the share).
struct XQShareViewController::ShareKind {
    XQShareType type;
    std::string (*link)(const XQShareViewController&);
    // The page whose analytics event records the sheet's target and its cancel (null: none).
    const char* (*page)(const XQShareViewController&) = nullptr;
    // The about page's share: the sheet's targets go to "settingDetail" with the about values.
    bool aboutPage = false;
    // The sheet's report row reports the content with this action-sheet style (none: no report).
    std::optional<XQActionSheetStyle> reportStyle = std::nullopt;
    // How far below the window the hidden sheet's panel goes.
    double hiddenOffset = 200;
    // WeChat friends: this title, with the share's title as the description.
    const char* sessionTitle = nullptr;
    // WeChat Moments: the picture itself instead of a web page (a trend's composed photos).
    bool timelinePicture = false;
    // WeChat Moments: this title replaces the share's own for good.
    const char* timelineTitle = nullptr;
    // WeChat Moments: the invite code follows the title.
    bool timelineTitleWithCode = false;
    bool qqThumbnail = true;
    // Weibo: this text in place of the title.
    const char* weiboText = nullptr;
    // The thumbnail is made from the trend's cover rather than the share's picture.
    bool coverThumbnail = false;
};

// One row per target: its analytics values, the sheet button's operation and how it sends.
struct XQShareViewController::TargetKind {
    XQShareTarget target;
    const char* extendValue; // the "version_2" value of the pages' share events
    const char* aboutValue;  // the about page's "settingDetail" value
    void (XQShareViewController::*open)();
    void (XQShareViewController::*send)(XQShareTarget);
};
