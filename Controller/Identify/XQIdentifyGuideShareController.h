#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {
class Button;
class View;
class Window;
} // namespace kit

// The prompt shown right after a new identify request was sent: a card over a dimmed window of its
// own saying that recommending the application to friends gets the request identified first. A
// share target tells the server that the member shares ("/identify/guide", answer not read) and
// then shares the application itself through the share service; the close button and the backdrop
// only close it.
class XQIdentifyGuideShareController final : public std::enable_shared_from_this<XQIdentifyGuideShareController> {
public:
    static constexpr double kFadeDuration = 0.25;

    static std::shared_ptr<XQIdentifyGuideShareController> init();

    int32_t identifyId() const { return identifyId_; }
    const std::shared_ptr<kit::Window>& window() const { return window_; }
    const std::shared_ptr<kit::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
    // The share buttons by tag (1 WeChat friends, 2 Moments, 3 QQ, 4 Weibo).
    std::shared_ptr<kit::Button> shareButton(int64_t tag) const;

    void showWithIdentifyId(int32_t identifyId);
    void transShare(const std::shared_ptr<kit::Button>& button);
    void dismiss();
    void dismissSelf(std::function<void()> then);

    XQIdentifyGuideShareController();

private:
    void build();

    int32_t identifyId_ = 0;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::View> backgroundView_;
    std::shared_ptr<kit::View> containerView_;
    std::shared_ptr<kit::Button> shareButtons_[4];
};
