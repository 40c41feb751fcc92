#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class ScrollView;
class Timer;

// The pull-to-refresh control that draws a word in line segments: as the list is pulled down the
// segments fly in from scattered places and assemble the word; pulled past the drop height and
// released, it holds the list open, plays its loading animation and runs its action once; when the
// owner calls finishingLoading it lets the list go back and resets.
//
// It reads the list's scroll position through the hooks given at attach time (content offset y,
// top content inset, and a setter for that inset), fed by the owner's did-scroll and did-end-
// dragging events.
class StoreHouseRefreshControl : public View {
public:
    struct ScrollHooks {
        std::function<double()> contentOffsetY;
        std::function<double()> contentInsetTop;
        std::function<void(double)> setContentInsetTop;
    };
    struct Settings {
        std::string plist = "xq"; // the word drawn (letters of the built-in line alphabet)
        Color color = Color::whiteColor();
        double lineWidth = 2;
        double dropHeight = 80;
        double scale = 1;
        double horizontalRandomness = 150;
        bool reverseLoadingAnimation = false;
        double internalAnimationFactor = 0.7;
    };
    enum class State { idle, refreshing, disappearing };

    // Adds the control to `scrollView` (above its content) and returns it.
    static std::shared_ptr<StoreHouseRefreshControl> attachToScrollView(const std::shared_ptr<View>& scrollView,
                                                                        ScrollHooks hooks,
                                                                        std::function<void()> refreshAction,
                                                                        Settings settings);

    // The same for a scroll view (a table): the hooks read and set its offset and top inset.
    static std::shared_ptr<StoreHouseRefreshControl> attachToScrollView(const std::shared_ptr<ScrollView>& scrollView,
                                                                        std::function<void()> refreshAction,
                                                                        Settings settings);

    ~StoreHouseRefreshControl() override;

    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void finishingLoading();
    // The list's own top inset changed (a header moved).
    void updateHeaderTopInset(double inset);

    State state() const { return state_; }
    // 0 (nothing shown) to 1 (the word assembled) as the list is pulled.
    double pullProgress() const { return progress_; }
    const Settings& settings() const { return settings_; }
    size_t segmentCount() const { return segments_.size(); }

protected:
    friend class Creation;
    StoreHouseRefreshControl(ScrollHooks hooks, std::function<void()> refreshAction, Settings settings);

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct Segment {
        Point start, end;
        Point scatter; // where the segment starts from when nothing is pulled
        double rotation = 0;
    };
    void buildSegments();
    double realOffsetY() const;
    void startLoadingAnimation();
    void stopLoadingAnimation();

    ScrollHooks hooks_;
    std::function<void()> action_;
    Settings settings_;
    State state_ = State::idle;
    double originalTopInset_ = 0;
    double progress_ = 0;
    std::vector<Segment> segments_;
    Size wordSize_;
    std::shared_ptr<Timer> loadingTimer_;
    size_t highlighted_ = 0;
    uint64_t generation_ = 0;
};

} // namespace kit
