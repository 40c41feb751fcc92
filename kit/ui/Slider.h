#pragma once

#include "kit/ui/Control.h"

namespace kit {

// A horizontal slider: dragging the thumb moves the value between the minimum and maximum and
// sends valueChanged (while moving when continuous, else once at the end).
class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const Rect& frame = {});

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool continuous = true;
    void setMinimumTrackTintColor(const Color& c);
    void setMaximumTrackTintColor(const Color& c);
    void setThumbTintColor(const Color& c);
    // A picture in place of the round thumb, at its own size; null goes back to the round thumb.
    void setThumbImage(std::shared_ptr<Image> image);
    // The thumb's frame in the slider's bounds.
    Rect thumbRect() const;
    // The track's rectangle in `bounds` (a thin line through the middle unless a subclass says
    // otherwise); the two tinted parts split it at the thumb's centre.
    virtual Rect trackRectForBounds(const Rect& bounds) const;

    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

protected:
    friend class Creation;
    explicit Slider(const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    void valueFromTouch(const Touch& touch);
    Size thumbSize() const;
    double value_ = 0, min_ = 0, max_ = 1;
    std::shared_ptr<View> minTrack_, maxTrack_, thumb_;
    std::shared_ptr<Image> thumbImage_;
};

// Dots for the pages of a paged view; the current page's dot is highlighted. A tap on the left or
// right half moves one page back or forward and sends valueChanged.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});

    int64_t numberOfPages() const { return pages_; }
    void setNumberOfPages(int64_t n);
    int64_t currentPage() const { return current_; }
    void setCurrentPage(int64_t page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    // While set, a tap changes currentPage but the dots wait for updateCurrentPageDisplay.
    bool defersCurrentPageDisplay = false;
    void updateCurrentPageDisplay();
    Color pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const Color& c);
    Color currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(const Color& c);
    // 7-point dots, 9 points apart, 37 points high.
    static Size sizeForNumberOfPages(int64_t pages);
    Size sizeThatFits(Size size) const override;
    // The dot views (tests look at their colours).
    const std::vector<std::shared_ptr<View>>& dots() const { return dots_; }

    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

protected:
    friend class Creation;
    explicit PageControl(const Rect& frame = {});

    void layoutSubviews() override;

private:
    void rebuild();
    void refresh();
    int64_t pages_ = 0, current_ = 0, displayed_ = 0;
    bool hidesForSinglePage_ = false;
    Color dotColor_ = Color::fromWhite(1, 0.3);
    Color currentDotColor_ = Color::whiteColor();
    std::vector<std::shared_ptr<View>> dots_;
};

// A spinning indicator; hidden while stopped when hidesWhenStopped is set (the default).
class ActivityIndicatorView : public View {
public:
    enum class Style { whiteLarge, white, gray };
    static std::shared_ptr<ActivityIndicatorView> create(Style style);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    Color color() const { return color_; }
    void setColor(const Color& color);
    Style activityIndicatorViewStyle() const { return style_; }
    Size sizeThatFits(Size size) const override;

protected:
    friend class Creation;
    explicit ActivityIndicatorView(Style style);

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    Style style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    Color color_;
};

// A thin bar showing progress from 0 to 1.
class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> create(const Rect& frame = {});

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    void setProgressTintColor(const Color& c);
    void setTrackTintColor(const Color& c);
    std::shared_ptr<View> progressBar() const { return bar_; }

protected:
    friend class Creation;
    explicit ProgressView(const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    double progress_ = 0;
    std::shared_ptr<View> bar_;
};

} // namespace kit
