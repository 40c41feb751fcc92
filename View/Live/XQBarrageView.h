#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

class XQBarrageLabel;
class XQBarrageModel;

// Barrage lines over the live video. Each pushed text becomes one rounded translucent pill that
// starts at once at the screen's right edge on one of three lanes (drawn at random, lines may
// share a lane) and slides linearly in 3, 4 or 5 s (drawn at random) until its right edge meets
// the view's left edge. Gift lines are yellow behind "📢". Labels whose flight ended wait in a
// cache and are reused, so labels are made only while every earlier one is in flight. No timer,
// no history; hiding the view stops nothing. Touches pass through it. Main thread only.
class XQBarrageView final : public kit::View {
public:
    static constexpr int kLaneCount = 3;
    static constexpr double kMaxTextWidth = 250;
    static constexpr double kPillPadding = 20;

    // A source of uniformly drawn 32-bit values (lanes and durations each draw one per line).
    using RandomSource = std::function<uint32_t()>;

    static std::shared_ptr<XQBarrageView> create(const kit::Rect& frame = {});

    double firstPos() const { return firstPos_; }
    void setFirstPos(double value) { firstPos_ = value; }
    double lineMargin() const { return lineMargin_; }
    void setLineMargin(double value) { lineMargin_ = value; }
    double lineHeight() const { return lineHeight_; }
    void setLineHeight(double value) { lineHeight_ = value; }
    const kit::Color& yellowColor() const { return yellowColor_; }

    // A white line.
    void pushMessage(const std::string& text);
    // A yellow line, "📢" before the text.
    void pushGiftMessage(const std::string& text);

    // Replaces the random source (tests); the default is seeded from the system.
    void setRandomSource(RandomSource source) { random_ = std::move(source); }
    // The labels waiting for reuse, first reused first.
    const std::deque<std::shared_ptr<XQBarrageLabel>>& labelCache() const { return labelCache_; }
    // The labels in flight, oldest launch first.
    std::vector<std::shared_ptr<XQBarrageLabel>> labelsInFlight() const;

    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    explicit XQBarrageView(const kit::Rect& frame) : kit::View(frame) {}
    void setup() override;

private:
    void launchNextMessage();
    std::shared_ptr<XQBarrageLabel> dequeueLabel();

    double firstPos_ = 127.5;
    double lineMargin_ = 10.0;
    double lineHeight_ = 17.5;
    kit::Color yellowColor_ = kit::Color::fromHex(0xFFF391);
    // Newest at the front, taken from the back.
    std::deque<std::shared_ptr<XQBarrageModel>> messageQueue_;
    std::deque<std::shared_ptr<XQBarrageLabel>> labelCache_;
    RandomSource random_;
};
