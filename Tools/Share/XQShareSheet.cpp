// The share sheet of XQShareViewController: a panel rising from the bottom of the screen in a
// window of its own, with the four target buttons and, when asked, the report and cancel rows.

#include "Tools/Share/XQShareViewController.h"

#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "Tools/Share/XQShareImageComposer.h"
#include "Tools/Share/XQShareKinds.h"
#include "ui/XQActionSheetView.h"

namespace {

constexpr double kButtonsHeight = 150;
constexpr double kRowHeight = 50;
constexpr double kBoldLineHeight = 6;
// 150 + 50 + 6 + 50: target buttons, report row, thick line, cancel row. layoutShareView stacks
// the rows upwards from the panel's bottom with these same heights, so a row added there has to be
// added to this sum as well.
constexpr double kReportHeight = kButtonsHeight + kRowHeight + kBoldLineHeight + kRowHeight; // 256
constexpr double kAnimationDuration = 0.25;
constexpr kit::Color kRowTitleColor = XQTheme::rowTitle;

// A full-size, invisible button: taps that reach it (and no target button) close the sheet.
std::shared_ptr<kit::Button> makeDismissArea(std::function<void()> action)
{
    auto area = kit::create<kit::Button>();
    area->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    area->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
    return area;
}

std::shared_ptr<kit::Button> makeRowButton(const std::string& title, double width)
{
    auto button = kit::create<kit::Button>(kit::Rect{0, 0, width, kRowHeight});
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(kRowTitleColor, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(17));
    return button;
}

std::shared_ptr<kit::Button> makeTargetButton(const std::string& picture, const std::string& title)
{
    auto button = kit::create<kit::Button>(kit::Rect{0, 0, 50, 70});
    button->setImage(XQShareImageComposer::namedOrStandIn(picture, {50, 50}), kit::ControlState::normal);
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(XQTheme::black, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(12));
    // The insets stack picture and title inside a 50 by 70 button: the title is pushed down by 60
    // and pulled left by 50, the picture's own width, while the picture is moved up.
    button->setTitleEdgeInsets({60, -50, 0, 0});
    button->setImageEdgeInsets({-15, 0, 0, 0});
    return button;
}

} // namespace

std::shared_ptr<kit::View> XQShareViewController::mainView() const
{
    return mainView_;
}

void XQShareViewController::setupShareView()
{
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    double width = screen.size.width;
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // Wraps an operation in a closure that holds the controller weakly. The controller owns the
    // window, the window its buttons and the buttons their actions, so a strong pointer here would
    // close a cycle that keeps all of them alive.
    auto run = [weakSelf](void (XQShareViewController::*action)()) {
        return [weakSelf, action] {
            if (auto self = weakSelf.lock())
                ((*self).*action)();
        };
    };

    shareWindow_ = kit::Window::create(screen);
    shareWindow_->setBackgroundColor(kit::Color::clearColor());
    shareWindow_->setWindowLevel(2000);
    shareWindow_->setHidden(true);

    backgroundView_ = kit::View::create(screen);
    backgroundView_->setBackgroundColor(kit::Color::blackColor().withAlpha(0.5));
    backgroundView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    backgroundView_->addSubview(makeDismissArea(run(&XQShareViewController::hideShare)));
    // The area is created without a frame, so it takes the background's bounds here. It is the one
    // subview added so far, which is why front() finds it.
    backgroundView_->subviews().front()->setFrame(backgroundView_->bounds());
    shareWindow_->addSubview(backgroundView_);

    mainView_ = kit::BlurView::create({0, screen.size.height - mainViewHeight_, width, mainViewHeight_});
    // A light sheet: what lies beneath (the dimmed screen) shows through only faintly, so that the
    // dark titles keep their contrast.
    mainView_->setBlurTintColor(kit::Color::fromRGBA(0.97, 0.97, 0.98, 0.92));
    // Added before the buttons, so it lies beneath them: a tap on the panel that misses the
    // buttons lands here.
    auto panelArea = makeDismissArea(run(&XQShareViewController::bgViewTaped));
    panelArea->setFrame(mainView_->bounds());
    mainView_->addSubview(panelArea);
    shareWindow_->addSubview(mainView_);

    shareButtonsContainer_ = kit::View::create({0, 0, width, kButtonsHeight});
    mainView_->addSubview(shareButtonsContainer_);
    weixinButton_ = makeTargetButton("share_weixin", "微信好友");
    weixinMomentsButton_ = makeTargetButton("share_memont", "朋友圈");
    sinaButton_ = makeTargetButton("share_weibo", "新浪微博");
    qqButton_ = makeTargetButton("share_qq", "QQ");
    weixinButton_->addTarget(run(&XQShareViewController::shareWeChatSession), kit::ControlEvents::touchUpInside);
    weixinMomentsButton_->addTarget(run(&XQShareViewController::shareWeChatTimeLine),
                                    kit::ControlEvents::touchUpInside);
    sinaButton_->addTarget(run(&XQShareViewController::shareWeibo), kit::ControlEvents::touchUpInside);
    qqButton_->addTarget(run(&XQShareViewController::shareQQ), kit::ControlEvents::touchUpInside);
    // Four buttons of 50 take 200 points, and the rest is split into five equal gaps. On a width
    // of 375 the gap is 35, the buttons start at 35, 120, 205 and 290, and 35 points remain on the
    // right.
    double gap = (width - 200) / 5;
    double x = gap;
    for (const auto& button : {weixinButton_, weixinMomentsButton_, sinaButton_, qqButton_}) {
        button->setFrame({x, 30, 50, 70});
        shareButtonsContainer_->addSubview(button);
        x += 50 + gap;
    }

    // A hairline along the lower edge of the button area, from 149.5 to 150. It is measured from
    // the panel's top, so layoutShareView can leave its frame alone.
    line_ = kit::View::create({0, kButtonsHeight - 0.5, width, 0.5});
    line_->setBackgroundColor(XQTheme::paleBlueGray);
    mainView_->addSubview(line_);
    reportButton_ = makeRowButton("举报", width);
    reportButton_->addTarget(run(&XQShareViewController::showReportSheet), kit::ControlEvents::touchUpInside);
    mainView_->addSubview(reportButton_);
    boldLine_ = kit::View::create({0, 0, width, kBoldLineHeight});
    boldLine_->setBackgroundColor(kit::Color::fromRGB255(194, 194, 199));
    mainView_->addSubview(boldLine_);
    cancelButton_ = makeRowButton("取消", width);
    cancelButton_->addTarget(run(&XQShareViewController::hideShare), kit::ControlEvents::touchUpInside);
    mainView_->addSubview(cancelButton_);
    // The three rows were created at y 0 and get their real places here.
    layoutShareView(true);
}

// Places the panel (shown: its bottom on the window's; hidden: below it) and its rows.
void XQShareViewController::layoutShareView(bool shown)
{
    kit::Rect screen = shareWindow_->bounds();
    double width = screen.size.width;
    double offset = shown ? 0 : kindOf(shareType_).hiddenOffset;
    // With a window height of 667, a panel of 150 and an offset of 200, the hidden panel starts at
    // 667 + 200 - 150 = 717, 50 points below the window's edge. Shown, it starts at 517.
    mainView_->setFrame({0, screen.size.height + offset - mainViewHeight_, width, mainViewHeight_});
    // A subview that isn't one of the five named parts, such as the tap area, is stretched over
    // the panel. A new row therefore has to be named in this condition, or it would cover
    // everything.
    for (const auto& view : mainView_->subviews()) {
        if (view != shareButtonsContainer_ && view != line_ && view != reportButton_ && view != boldLine_ &&
            view != cancelButton_)
            view->setFrame(mainView_->bounds());
    }
    // The rows are placed from the bottom up, each from the one below. In the 256 high panel
    // cancel starts at 206, the thick line at 200 and the report row at 150, right under the
    // buttons. In the 150 high panel they would overlap the buttons, but setShowReport has hidden
    // them by then.
    cancelButton_->setFrame({0, mainViewHeight_ - kRowHeight, width, kRowHeight});
    boldLine_->setFrame({0, cancelButton_->frame().origin.y - kBoldLineHeight, width, kBoldLineHeight});
    reportButton_->setFrame({0, boldLine_->frame().origin.y - kRowHeight, width, kRowHeight});
}

// Switches the report row, the thick line and the cancel row together and picks the panel height
// that goes with them. Before the views exist it just stores the flag.
void XQShareViewController::setShowReport(bool showReport)
{
    showReport_ = showReport;
    if (!mainView_)
        return;
    cancelButton_->setHidden(!showReport);
    boldLine_->setHidden(!showReport);
    reportButton_->setHidden(!showReport);
    mainViewHeight_ = showReport ? kReportHeight : kButtonsHeight;
    layoutShareView(isAppear_ || shareWindow_->isHidden());
}

void XQShareViewController::showShareView()
{
    // Set before the animation starts: a close that is still running looks at this flag when it
    // ends, and has to find it true to leave the reopened window visible.
    isAppear_ = true;
    backgroundView_->setAlpha(0.01);
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    kit::ViewAnimation::animateWithDuration(
        kAnimationDuration, 0, kit::ViewAnimationOptions::none,
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->layoutShareView(true);
            self->backgroundView_->setAlpha(1);
            self->shareWindow_->layoutIfNeeded();
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            // A close begun during the opening has cleared isAppear_, and then the window must not
            // be shown again.
            if (self && self->isAppear_)
                self->shareWindow_->setHidden(false);
        });
    shareWindow_->makeKeyAndVisible();
}

void XQShareViewController::hideShare()
{
    isAppear_ = false;
    // Closing drops the report and cancel rows, so a page that wants them has to ask again for its
    // next opening.
    setShowReport(false);
    trendModel_.reset();
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    kit::ViewAnimation::animateWithDuration(
        kAnimationDuration, 0, kit::ViewAnimationOptions::none,
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->layoutShareView(false);
            self->backgroundView_->setAlpha(0.01);
            self->shareWindow_->layoutIfNeeded();
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            // The sheet was opened again while it was closing, so its window stays.
            if (!self || self->isAppear_)
                return;
            self->shareWindow_->setHidden(true);
            if (!self->showActionSheetView_)
                return;
            self->showActionSheetView_ = false;
            std::optional<XQActionSheetStyle> style = kindOf(self->shareType_).reportStyle;
            bool post = style == XQActionSheetStyle::reportPost;
            // The id is copied now, because a share configured during the delay below would
            // overwrite postsId_ or trendsId_. A type without a report style also gets here, with
            // post false, and is stopped by the style check in the delayed block.
            std::string id = post ? self->postsId_ : self->trendsId_;
            kit::dispatch::after(kAnimationDuration, [weakSelf, style, post, id] {
                auto self = weakSelf.lock();
                if (!self || !style)
                    return;
                // Created at the first report and reused for later ones.
                if (!self->actionSheetView_)
                    self->actionSheetView_ = kit::create<XQActionSheetView>();
                // The share keeps its ids as text, while the action sheet takes them as 32-bit
                // numbers.
                auto value = static_cast<int32_t>(kit::longLongValue(id));
                if (post)
                    self->actionSheetView_->postsId = value;
                else
                    self->actionSheetView_->trendId = value;
                self->actionSheetView_->configShareWithStyle(*style, nullptr);
            });
        });
    // Runs for each close of a type that has a page, whatever started it. Reporting a trend thus
    // records "extendReport" and then "extendCancel".
    if (auto page = kindOf(shareType_).page)
        XQAnalytics::recordEventValue(page(*this), "extendCancel");
}

void XQShareViewController::showReportSheet()
{
    XQAnalytics::recordEventValue("trendsHome", "extendReport");
    // The flag has to be set before hideShare, whose completion reads and clears it. The action
    // sheet is opened from there, once the share window is hidden, so the two don't lie over each
    // other.
    showActionSheetView_ = true;
    hideShare();
}
