#pragma once

#include <cstdint>
#include <memory>

#include "kit/graphics/Geometry.h"

#include "Tools/Share/XQShareTypes.h"

namespace kit {
class Button;
class View;
class Window;
} // namespace kit
class XQPublishCell;

// The page that opened the publish share bar: it shares the published content of the row and lets
// the row put its own share button back. Both operations are optional.
class XQPublishShareViewDelegate {
public:
    virtual ~XQPublishShareViewDelegate() = default;
    virtual void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell)
    {
        (void)target;
        (void)cell;
    }
    virtual void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) { (void)cell; }
};

// The strip that grows out under a finished publish row with four target buttons (WeChat friends,
// WeChat Moments, Weibo, QQ) that fade, spin and bounce in one after the other. A button asks the
// delegate to share the row's content and leaves the bar open; a tap anywhere else closes it.
// One shared instance; main thread only.
class XQPublishShareView final : public std::enable_shared_from_this<XQPublishShareView> {
public:
    static std::shared_ptr<XQPublishShareView> sharedInstance();
    // Tests: drops the shared instance (its window goes with it).
    static void resetForTesting();

    XQPublishShareView();
    ~XQPublishShareView();

    // Opens the bar under the row at `fromFrame` (window coordinates); `fromTopic` marks a topic
    // page, whose taps are recorded as "topicPage" instead of "trendsHome".
    void showWith(const std::shared_ptr<XQPublishCell>& cell, const kit::Rect& fromFrame, bool fromTopic);
    void hide();

    bool isShow() const { return isShow_; }
    std::shared_ptr<XQPublishShareViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XQPublishShareViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<XQPublishCell> cell() const { return cell_.lock(); }

    // The target buttons' actions.
    void shareWeChat();
    void shareWeChatMoment();
    void shareWeibo();
    void shareQQ();

    std::shared_ptr<kit::Window> window() const { return window_; }
    std::shared_ptr<kit::View> shareView() const { return shareView_; }
    std::shared_ptr<kit::Button> wechatButton() const { return wechatButton_; }
    std::shared_ptr<kit::Button> wechatMomentButton() const { return wechatMomentButton_; }
    std::shared_ptr<kit::Button> weiboButton() const { return weiboButton_; }
    std::shared_ptr<kit::Button> qqButton() const { return qqButton_; }

    // The height of a publish row; the bar starts at its bottom.
    static constexpr double kCellHeight = 70;
    // The bar's height when open.
    static constexpr double kBarHeight = 80;

private:
    void setup();
    void popAnimation();
    void hideAnimation();
    void share(XQShareTarget target, const char* eventValue);

    double cellHeight_ = kCellHeight;
    kit::Rect fromFrame_;
    bool fromTopic_ = false;
    bool isShow_ = false;
    uint64_t showCount_ = 0; // a later opening keeps an earlier close from hiding the window
    std::weak_ptr<XQPublishShareViewDelegate> delegate_;
    std::weak_ptr<XQPublishCell> cell_;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::View> shareView_;
    std::shared_ptr<kit::Button> wechatButton_;
    std::shared_ptr<kit::Button> wechatMomentButton_;
    std::shared_ptr<kit::Button> weiboButton_;
    std::shared_ptr<kit::Button> qqButton_;
};
