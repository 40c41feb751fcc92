#pragma once

#include <memory>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Player;
class PlayerLayer;
class View;
} // namespace kit

// The dark quick login landing, root of the guest flow when the guest format is on: an album
// picture that scrolls up under a veil, then the opening video, and the ways in (WeChat, mobile
// number, Weibo, QQ, Tavu). The buttons react once the opening animation has finished; a landing
// whose animation was never asked for runs it on its first appearance, so it never stays dead.
class XQQuickLoginViewController final : public XQViewController {
public:
    // The album's scroll, its delay and the fade after it (seconds).
    static constexpr double kScrollDuration = 3.0;
    static constexpr double kScrollDelay = 0.2;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kVideoDelay = 0.05;

    ~XQQuickLoginViewController() override;

    bool animationDone() const { return animationDone_; }
    bool animationStarted() const { return animationStarted_; }
    // The opening video ("video/loginAnimation.mp4" of the resources), played once through kit's
    // media engine: the player over its item and the layer that shows it (W x 1.22 W, aspect
    // filled), each built on first use; the layer sits in animateView once the video has started.
    kit::Player& player();
    const std::shared_ptr<kit::PlayerLayer>& playerLayer();
    const std::shared_ptr<kit::ImageView>& albumView() const { return albumView_; }
    const std::shared_ptr<kit::View>& animateView() const { return animateView_; }
    const std::shared_ptr<kit::View>& maskView();
    const std::shared_ptr<kit::Button>& wechatButton();
    const std::shared_ptr<kit::Button>& weiboButton();
    const std::shared_ptr<kit::Button>& tencentButton();
    const std::shared_ptr<kit::Button>& tavuButton();
    const std::shared_ptr<kit::Button>& phoneButton();

    void showMarvelousAnimation();
    void play();
    void pause();
    void pushLoginController();
    void pushRegisterViewController();
    void pushTavuLoginController();
    void wechatTaped();
    void tencentTaped();
    void sinaTaped();

protected:
    friend class kit::Creation;
    XQQuickLoginViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<XQQuickLoginViewController> self();
    std::shared_ptr<kit::Button> iconButton(const char* image, void (XQQuickLoginViewController::*action)());
    void push(const std::shared_ptr<kit::ViewController>& screen);
    void startVideo();
    void layoutViews();

    bool animationDone_ = false;
    bool animationStarted_ = false;
    std::shared_ptr<kit::Player> player_;
    std::shared_ptr<kit::PlayerLayer> playerLayer_;
    std::shared_ptr<kit::ImageView> albumView_;
    std::shared_ptr<kit::Button> wechatButton_;
    std::shared_ptr<kit::Button> weiboButton_;
    std::shared_ptr<kit::Button> tencentButton_;
    std::shared_ptr<kit::Button> tavuButton_;
    std::shared_ptr<kit::Button> phoneButton_;
    std::shared_ptr<kit::View> maskView_;
    std::shared_ptr<kit::View> animateView_;
    std::vector<kit::ObserverToken> observers_;
};
