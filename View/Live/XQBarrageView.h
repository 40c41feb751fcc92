#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {
class Label;
}

// The view over the live video in which barrage lines fly from the right edge to the left, one
// row after another. Lines wait in a queue while every row is busy. Touches pass through it.
class XQBarrageView final : public kit::View {
public:
    static constexpr int kRows = 3;
    static constexpr double kRowHeight = 24;
    static constexpr double kTopInset = 70;
    // Points a line moves per second.
    static constexpr double kSpeed = 90;

    static std::shared_ptr<XQBarrageView> create();

    // One white line.
    void pushMessage(const std::string& text);
    // One yellow line, "📢" before the text.
    void pushGiftMessage(const std::string& text);

    // The texts pushed so far, oldest first (tests).
    const std::vector<std::string>& pushedTexts() const { return pushed_; }
    size_t flyingCount() const { return flying_; }

    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    XQBarrageView() = default;

private:
    struct Line {
        std::string text;
        kit::Color color;
    };
    void enqueue(Line line);
    void showQueue();

    std::deque<Line> queue_;
    std::vector<std::string> pushed_;
    bool rowBusy_[kRows] = {};
    size_t flying_ = 0;
};
