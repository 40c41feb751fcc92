#pragma once

#include <memory>

#include "kit/ui/Control.h"

namespace kit {

class ScrollView;

// The platform's plain pull-to-refresh control: pulled past its threshold and released, it holds
// the list open by its height, shows a spinner arc and sends valueChanged once; endRefreshing lets
// the list go back. The owner feeds it the list's did-scroll and did-end-dragging events.
class RefreshControl final : public Control {
public:
    static constexpr double kHeight = 60;
    // How far below the resting top the list must be pulled.
    static constexpr double kThreshold = 65;

    static std::shared_ptr<RefreshControl> create();

    // Adds the control above the list's content.
    void attachTo(const std::shared_ptr<ScrollView>& scrollView);

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();

    void scrollViewDidScroll();
    void scrollViewDidEndDragging();

protected:
    friend class Creation;
    RefreshControl();
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    double pulled() const;

    std::weak_ptr<ScrollView> scrollView_;
    bool refreshing_ = false;
    double restingTopInset_ = 0;
};

} // namespace kit
