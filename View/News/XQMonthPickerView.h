#pragma once

#include <array>
#include <memory>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace kit {
class Label;
class ImageView;
} // namespace kit
class XQMonthView;

class XQMonthViewDelegate {
public:
    virtual ~XQMonthViewDelegate() = default;
    virtual void monthViewTaped(XQMonthView& piece) = 0;
    virtual void nextYearTaped(bool next) = 0;
};

// One 60-point piece of the month picker: a month ("7", "Jul.", "月") or a year ("2017年" and an
// arrow). Styles: 0 normal, 1 without information ("暂无信息"), 2 selected (5 points taller, in
// the theme colour, "月" shown).
class XQMonthView final : public kit::View {
public:
    static std::shared_ptr<XQMonthView> initWithFrame(kit::Rect frame, int month);
    static std::shared_ptr<XQMonthView> initWithFrame(kit::Rect frame, int nextYear, bool isNext);

    int month() const { return month_; }
    bool isNextYearStyle() const { return isNextYearStyle_; }
    bool isNext() const { return isNext_; }
    unsigned style() const { return style_; }
    void setStyle(unsigned style);
    // p = 0 fully selected, 1 fully normal.
    void updatePresent(double p);
    void setTextColor(kit::Color color);
    void setOriginColors(kit::Color background, kit::Color text);
    void setDelegate(std::weak_ptr<XQMonthViewDelegate> delegate) { delegate_ = std::move(delegate); }

    kit::Rect normalFrame() const { return normalFrame_; }
    kit::Rect largeFrame() const { return largeFrame_; }
    const std::shared_ptr<kit::Label>& monthLabel() const { return monthLabel_; }
    const std::shared_ptr<kit::Label>& enLabel() const { return enLabel_; }
    const std::shared_ptr<kit::Label>& chLabel() const { return chLabel_; }
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    explicit XQMonthView(int month) : month_(month) {}
    void setup() override;

private:
    void tapedPiece();

    int month_ = 1;
    bool isNextYearStyle_ = false;
    bool isNext_ = false;
    unsigned style_ = 0;
    kit::Rect normalFrame_;
    kit::Rect largeFrame_;
    kit::Color originColor_ = kit::Color::fromRGB255(56, 56, 69);
    kit::Color originTextColor_ = kit::Color::fromRGB255(127, 127, 142);
    std::weak_ptr<XQMonthViewDelegate> delegate_;
    std::shared_ptr<kit::Label> monthLabel_;
    std::shared_ptr<kit::Label> enLabel_;
    std::shared_ptr<kit::Label> chLabel_;
    std::shared_ptr<kit::ImageView> arrowView_;
};

// The picker's strip: its pieces lie outside its 60-point frame, so it asks them first.
class XQMonthScrollView final : public kit::ScrollView {
public:
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    XQMonthScrollView() = default;
};

class XQMonthPickerViewDelegate {
public:
    virtual ~XQMonthPickerViewDelegate() = default;
    virtual void monthDidChanged(int month) = 0;
    virtual void jumpYear(bool next) = 0;
};

// The month selector under the calendar's navigation bar: the twelve months of the shown year and
// a piece for each neighbouring year, the selected month in the middle, larger and in the theme
// colour. It follows the calendar's pages (updatePresent / endUpdatePresent) and reports the
// month the member picks and a wish to change the year.
class XQMonthPickerView final : public kit::View, public kit::ScrollViewDelegate, public XQMonthViewDelegate {
public:
    static constexpr double kPieceWidth = 60;
    static constexpr double kTapGuard = 1.0;

    static std::shared_ptr<XQMonthPickerView> initWithFrame(kit::Rect frame, int beginMonth, int endMonth, int year);

    int beginMonth() const { return beginMonth_; }
    int endMonth() const { return endMonth_; }
    int currentMonth() const { return currentMonth_; }
    int currentYear() const { return currentYear_; }
    bool taping() const { return taping_; }
    std::shared_ptr<XQMonthView> largeMonthView() const { return largeMonthView_.lock(); }
    const std::shared_ptr<XQMonthScrollView>& scrollView() const { return scrollView_; }
    void setDelegate(std::weak_ptr<XQMonthPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Rebuilds every piece for another year or range.
    void updateWithBeginMonth(int beginMonth, int endMonth, int year);
    // Selects a month without animation and without reporting it.
    void setCurrentMonth(int month);
    // Moves the strip by a fraction of a piece from its last resting offset.
    void updatePresent(double fraction);
    void endUpdatePresent();
    // The piece of month `month` (the strip's subview tagged so); none for a year or a gap.
    std::shared_ptr<XQMonthView> pieceForMonth(int month) const;

    void monthViewTaped(XQMonthView& piece) override;
    void nextYearTaped(bool next) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQMonthPickerView(int beginMonth, int endMonth, int year)
        : beginMonth_(beginMonth), endMonth_(endMonth), currentYear_(year)
    {}
    void setup() override;

private:
    void reportRestingMonth();

    int beginMonth_ = 1;
    int endMonth_ = 12;
    kit::Point lastContentOffset_;
    bool taping_ = false;
    uint64_t tapSerial_ = 0;
    std::weak_ptr<XQMonthView> largeMonthView_;
    int currentMonth_ = 0;
    std::weak_ptr<XQMonthPickerViewDelegate> delegate_;
    std::shared_ptr<XQMonthScrollView> scrollView_;
    int currentYear_ = 0;
};
