/*
 * Builds and drives a horizontal strip of month pieces on which the selected piece is enlarged and
 * coloured. updateWithBeginMonth makes the pieces; setCurrentMonth or endUpdatePresent must then
 * choose the enlarged one, since scrollViewDidScroll does nothing without it. While the strip
 * moves, that callback blends the enlarged piece with its neighbour by distance; at rest the month
 * is worked out from the offset, reported, and the styles are set afresh. Taps go from a piece
 * through its weak delegate to the picker, which scrolls the strip or passes on a year change.
 */
#include "View/News/XQMonthPickerView.h"

#include <cmath>

#include "core/KQUtilLayout.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {

constexpr kit::Color kPickerSelected = kit::Color::fromRGB255(1, 194, 195);
// Odd and even months take different shades, so neighbouring pieces stay distinct without a
// separator.
constexpr kit::Color kPickerOddBackground = kit::Color::fromRGB255(72, 72, 86);
constexpr kit::Color kPickerOddText = kit::Color::fromRGB255(114, 114, 134);
constexpr kit::Color kPickerEvenBackground = kit::Color::fromRGB255(56, 56, 69);
constexpr kit::Color kPickerEvenText = kit::Color::fromRGB255(127, 127, 142);
constexpr const char* kPickerMonthNames[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May.", "Jun.",
                                       "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};

std::shared_ptr<kit::Label> pickerCentredLabel(const kit::Font& font)
{
    auto label = kit::create<kit::Label>();
    label->setFont(font);
    label->setTextAlignment(kit::TextAlignment::center);
    return label;
}

} // namespace

// --- XQMonthView ---------------------------------------------------------------------------------

std::shared_ptr<XQMonthView> XQMonthView::initWithFrame(kit::Rect frame, int month)
{
    auto piece = kit::create<XQMonthView>(month);
    piece->normalFrame_ = frame;
    // Only the height differs from the normal frame. The x origin must stay the same, because the
    // picker measures scroll distance from the enlarged piece's frame.
    piece->largeFrame_ = {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height + 5};
    piece->setFrame(frame);
    piece->monthLabel_->setText(std::to_string(month));
    // The clamp keeps the index within the twelve names, from 0 to 11, whatever month is passed.
    piece->enLabel_->setText(kPickerMonthNames[std::clamp(month, 1, 12) - 1]);
    bool odd = month % 2 == 1;
    piece->setOriginColors(odd ? kPickerOddBackground : kPickerEvenBackground, odd ? kPickerOddText : kPickerEvenText);
    return piece;
}

std::shared_ptr<XQMonthView> XQMonthView::initWithFrame(kit::Rect frame, int nextYear, bool isNext)
{
    // A year piece is built as month 1 and then restyled, so its month() is 1 as well.
    // isNextYearStyle_ tells it apart on a tap, and the picker gives it no month tag, so
    // pieceForMonth(1) still finds January.
    auto piece = initWithFrame(frame, 1);
    piece->isNextYearStyle_ = true;
    piece->isNext_ = isNext;
    piece->enLabel_->setText(std::to_string(nextYear) + "年");
    piece->monthLabel_->setHidden(true);
    piece->arrowView_ = kit::create<kit::ImageView>();
    piece->arrowView_->setImage(kit::Image::named(isNext ? "sell_nextyear_right" : "sell_nextyear_left"));
    piece->addSubview(piece->arrowView_);
    piece->setNeedsLayout();
    return piece;
}

void XQMonthView::setup()
{
    kit::View::setup();
    monthLabel_ = pickerCentredLabel(kit::Font::fontWithName("HelveticaNeue-Thin", 45).value_or(kit::Font::systemFont(45)));
    enLabel_ = pickerCentredLabel(kit::Font::systemFont(12));
    chLabel_ = pickerCentredLabel(kit::Font::systemFont(15));
    chLabel_->setText("月");
    chLabel_->setAlpha(0);
    addSubview(monthLabel_);
    addSubview(enLabel_);
    addSubview(chLabel_);
    // The view owns the recognizer and so this closure; a strong pointer here would be a cycle
    // that keeps the piece alive for good.
    std::weak_ptr<XQMonthView> weak = kit::sharedFrom(this);
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapedPiece();
    }));
}

void XQMonthView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Size size = bounds().size;
    // The number is laid out in the normal frame, not the current bounds, so it does not shift
    // while the piece grows or shrinks by 5 points.
    monthLabel_->setFrame({0, 0, normalFrame_.size.width, normalFrame_.size.height});
    kit::Size en = enLabel_->sizeThatFits({size.width + 40, 40});
    enLabel_->setFrame({(size.width - std::ceil(en.width)) / 2, 4, std::ceil(en.width), std::ceil(en.height)});
    kit::Size ch = chLabel_->sizeThatFits({size.width, 40});
    chLabel_->setFrame({(size.width - std::ceil(ch.width)) / 2, size.height - 5 - std::ceil(ch.height),
                        std::ceil(ch.width), std::ceil(ch.height)});
    if (arrowView_) {
        kit::Size arrow = arrowView_->image() ? arrowView_->image()->size() : kit::Size{12, 12};
        arrowView_->setFrame({(size.width - arrow.width) / 2, enLabel_->frame().maxY() + 10, arrow.width, arrow.height});
    }
}

void XQMonthView::setOriginColors(kit::Color background, kit::Color text)
{
    originColor_ = background;
    originTextColor_ = text;
    setBackgroundColor(background);
    setTextColor(text);
}

void XQMonthView::setTextColor(kit::Color color)
{
    monthLabel_->setTextColor(color);
    enLabel_->setTextColor(color);
    chLabel_->setTextColor(color);
}

void XQMonthView::setStyle(unsigned style)
{
    style_ = style;
    switch (style) {
    case 0:
        setFrame(normalFrame_);
        setBackgroundColor(originColor_);
        break;
    // Style 1 changes the text only, and no other style writes it back. A month outside the range
    // therefore keeps this text when endUpdatePresent later sets style 0 on it.
    case 1: enLabel_->setText("暂无信息"); break;
    case 2:
        setFrame(largeFrame_);
        setBackgroundColor(kPickerSelected);
        setTextColor(kit::Color::whiteColor());
        chLabel_->setAlpha(1);
        break;
    default: break;
    }
    // A new height moves the bottom label, and a new text changes the width of the top one.
    setNeedsLayout();
}

// Blends height, colours and the fading label in a straight line without touching style_. At p =
// 0.25 the piece is 3.75 points taller than normal, its colours are a quarter of the way back to
// the original ones, and "月" has alpha 0.75.
void XQMonthView::updatePresent(double p)
{
    setFrame({largeFrame_.origin.x, largeFrame_.origin.y, largeFrame_.size.width, largeFrame_.size.height - 5 * p});
    auto blend = [p](kit::Color origin, kit::Color selected) {
        return kit::Color(origin.red * p + selected.red * (1 - p), origin.green * p + selected.green * (1 - p),
                          origin.blue * p + selected.blue * (1 - p), 1);
    };
    setBackgroundColor(blend(originColor_, kPickerSelected));
    setTextColor(blend(originTextColor_, kit::Color::whiteColor()));
    chLabel_->setAlpha(1 - std::fabs(p));
    setNeedsLayout();
}

void XQMonthView::tapedPiece()
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // Year pieces report only a direction, while month pieces pass themselves so that the picker
    // can read their month and frame.
    if (isNextYearStyle_)
        delegate->nextYearTaped(isNext_);
    else
        delegate->monthViewTaped(*this);
}

// --- XQMonthScrollView ---------------------------------------------------------------------------

std::shared_ptr<kit::View> XQMonthScrollView::hitTest(kit::Point point, const kit::Event* event)
{
    // Pieces are asked before the strip's own test because a point over a neighbouring piece is
    // outside the strip's bounds. Each one gets the point in its own coordinates.
    for (const auto& subview : subviews()) {
        if (subview->isHidden() || !subview->isUserInteractionEnabled())
            continue;
        if (auto found = subview->hitTest(convertPoint(point, subview.get()), event))
            return found;
    }
    return kit::ScrollView::hitTest(point, event);
}

// --- XQMonthPickerView ---------------------------------------------------------------------------

std::shared_ptr<XQMonthPickerView> XQMonthPickerView::initWithFrame(kit::Rect frame, int beginMonth, int endMonth,
                                                                    int year)
{
    auto picker = kit::create<XQMonthPickerView>(beginMonth, endMonth, year);
    // The frame must be set before the pieces are built, since updateWithBeginMonth takes their
    // height from the bounds.
    picker->setFrame(frame);
    // The strip is exactly one piece wide and centred, so a page is one month: in a picker 320
    // wide it starts at x = 130.
    picker->scrollView_->setFrame({(frame.size.width - kPieceWidth) / 2, 0, kPieceWidth, frame.size.height});
    picker->updateWithBeginMonth(beginMonth, endMonth, year);
    return picker;
}

void XQMonthPickerView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::fromRGB255(56, 56, 69));
    scrollView_ = kit::create<XQMonthScrollView>();
    // Without this, only the single piece inside the strip's narrow frame would be visible.
    scrollView_->setClipsToBounds(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(kit::sharedFrom(this)));
    addSubview(scrollView_);
}

void XQMonthPickerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Size size = bounds().size;
    scrollView_->setFrame({(size.width - kPieceWidth) / 2, 0, kPieceWidth, size.height});
}

// Replaces the pieces but neither selects one nor moves the strip, so a caller follows it with
// setCurrentMonth or endUpdatePresent.
void XQMonthPickerView::updateWithBeginMonth(int beginMonth, int endMonth, int year)
{
    beginMonth_ = beginMonth;
    endMonth_ = endMonth;
    currentYear_ = year;
    // Iterates over a copy, because removing a view changes the list being walked.
    for (auto view : std::vector<std::shared_ptr<kit::View>>(scrollView_->subviews()))
        view->removeFromSuperview();
    double h = bounds().size.height;
    // Only the months in range count as content, which limits where the strip can rest. Months 3
    // to 8 give 360 points; an end before the beginning gives 0.
    scrollView_->setContentSize({std::max(0, endMonth + 1 - beginMonth) * kPieceWidth, h});
    auto self = std::static_pointer_cast<XQMonthViewDelegate>(kit::sharedFrom(this));
    for (int m = 1; m <= 12; ++m) {
        // beginMonth lies at x = 0 and earlier months at negative x. With beginMonth 3, January is
        // at -120 and May at 120.
        auto piece = XQMonthView::initWithFrame({(m - beginMonth) * kPieceWidth, 0, kPieceWidth, h}, m);
        if (m < beginMonth || m > endMonth)
            piece->setStyle(1);
        piece->setTag(m);
        piece->setDelegate(self);
        scrollView_->addSubview(piece);
    }
    // The years continue the row on both sides: with beginMonth 3, the next year is at 600, right
    // after December, and the previous one at -180, left of January. Their backgrounds keep up the
    // alternation.
    auto next = XQMonthView::initWithFrame({(13 - beginMonth) * kPieceWidth, 0, kPieceWidth, h}, year + 1, true);
    next->setOriginColors(kPickerOddBackground, kPickerEvenText);
    next->setDelegate(self);
    scrollView_->addSubview(next);
    auto previous = XQMonthView::initWithFrame({-beginMonth * kPieceWidth, 0, kPieceWidth, h}, year - 1, false);
    previous->setOriginColors(kPickerEvenBackground, kPickerOddText);
    previous->setDelegate(self);
    auto rule = kit::View::create();
    rule->setFrame({0, 0, 1, h});
    rule->setBackgroundColor(kit::Color::fromRGB255(114, 114, 133));
    rule->setAutoresizingMask(kit::Autoresizing::flexibleHeight);
    previous->addSubview(rule);
    scrollView_->addSubview(previous);
}

std::shared_ptr<XQMonthView> XQMonthPickerView::pieceForMonth(int month) const
{
    // The range check keeps untagged views, such as the year pieces, from being returned for a
    // month such as 0 or 13.
    if (month < 1 || month > 12)
        return nullptr;
    for (const auto& view : scrollView_->subviews())
        if (view->tag() == month)
            if (auto piece = std::dynamic_pointer_cast<XQMonthView>(view))
                return piece;
    return nullptr;
}

void XQMonthPickerView::setCurrentMonth(int month)
{
    currentMonth_ = month;
    // This offset is also the base from which updatePresent measures. Month 5 with beginMonth 3
    // gives 120.
    lastContentOffset_ = {(month - beginMonth_) * kPieceWidth, 0};
    scrollView_->setContentOffset(lastContentOffset_);
    if (auto piece = pieceForMonth(month)) {
        // Styled after the strip has moved, so that a scroll callback set off by the move cannot
        // blend over the selected look.
        piece->setStyle(2);
        largeMonthView_ = piece;
    }
}

void XQMonthPickerView::scrollViewDidScroll(kit::ScrollView& scroll)
{
    auto large = largeMonthView_.lock();
    if (!large)
        return;
    double o = scroll.contentOffset().x;
    double L = large->frame().origin.x;
    const double w = kPieceWidth;
    // Moving toward earlier months; o > 0 leaves out the bounce before the first one.
    if (o < L && o > 0) {
        // More than a whole piece was passed, so the role of enlarged piece goes to the previous
        // month and the distance is taken from there. With L = 120 and o = 45, L becomes 60 and p
        // is 0.25.
        if (L - o > w) {
            large->setStyle(0);
            // A piece of the old year is never touched once the strip was rebuilt.
            auto previous = pieceForMonth(large->month() - 1);
            if (!previous)
                return;
            largeMonthView_ = previous;
            large = previous;
            L = large->frame().origin.x;
        }
        double p = (L - o) / w;
        large->updatePresent(p);
        // The two shares add up to 1: as the enlarged piece loses a quarter of its look, the
        // neighbour gains a quarter.
        if (auto previous = pieceForMonth(large->month() - 1))
            previous->updatePresent(1 - p);
        return;
    }
    // Moving toward later months; the upper limit is the offset of the last month in range, so the
    // bounce beyond it is left out.
    if (o > L && o < scroll.contentSize().width - w) {
        double d = o - L;
        // Here the handover ends the call, and blending against the new piece starts with the next
        // scroll callback.
        if (d >= w) {
            large->setStyle(0);
            if (auto next = pieceForMonth(large->month() + 1))
                largeMonthView_ = next;
            return;
        }
        double p = d / w;
        large->updatePresent(p);
        if (auto next = pieceForMonth(large->month() + 1))
            next->updatePresent(1 - p);
    }
}

void XQMonthPickerView::reportRestingMonth()
{
    // The cast drops the fraction: with beginMonth 3, offset 120 gives month 5, but 119 gives 4.
    int month = beginMonth_ + static_cast<int>(scrollView_->contentOffset().x / kPieceWidth);
    if (auto delegate = delegate_.lock())
        delegate->monthDidChanged(month);
    // Runs after the delegate, and reads the offset and beginMonth_ again, so the styles match the
    // strip even if the delegate moved or rebuilt it.
    endUpdatePresent();
}

void XQMonthPickerView::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    reportRestingMonth();
}

void XQMonthPickerView::scrollViewDidEndScrollingAnimation(kit::ScrollView&)
{
    reportRestingMonth();
    // The scroll started by a tap has ended, so touches are let in again without waiting for the
    // timer.
    taping_ = false;
}

void XQMonthPickerView::endUpdatePresent()
{
    lastContentOffset_ = scrollView_->contentOffset();
    // Every piece goes back to normal first, since blending may have left several of them partly
    // selected.
    for (const auto& view : scrollView_->subviews())
        if (auto piece = std::dynamic_pointer_cast<XQMonthView>(view))
            piece->setStyle(0);
    int month = beginMonth_ + static_cast<int>(lastContentOffset_.x / kPieceWidth);
    if (auto piece = pieceForMonth(month)) {
        piece->setStyle(2);
        largeMonthView_ = piece;
    }
}

void XQMonthPickerView::updatePresent(double fraction)
{
    // Counts from the last resting offset, not the current one, so calls do not add up: 0.5 and
    // then 0.75 end 45 points from rest. A negative fraction moves toward earlier months.
    scrollView_->setContentOffset({lastContentOffset_.x + kPieceWidth * fraction, lastContentOffset_.y});
}

void XQMonthPickerView::monthViewTaped(XQMonthView& piece)
{
    if (piece.month() < beginMonth_ || piece.month() > endMonth_ || taping_)
        return;
    taping_ = true;
    // Lets a timer recognise its own tap. If the first scroll ends early and a second tap follows,
    // the first timer holds serial 1, finds 2 and leaves the second tap's guard in place.
    uint64_t serial = ++tapSerial_;
    std::weak_ptr<XQMonthPickerView> weak = kit::sharedFrom(this);
    kit::dispatch::after(kTapGuard, [weak, serial] {
        if (auto self = weak.lock(); self && self->tapSerial_ == serial)
            self->taping_ = false;
    });
    kit::Point target{piece.frame().origin.x, 0};
    if (target.x == scrollView_->contentOffset().x)
        return; // already there: nothing scrolls and nothing is reported; touches wait for the guard
    // The month is not reported here but in scrollViewDidEndScrollingAnimation, once the strip has
    // arrived.
    scrollView_->setContentOffset(target, true);
}

void XQMonthPickerView::nextYearTaped(bool next)
{
    // Only the wish is passed on; the strip keeps its year until updateWithBeginMonth is called.
    if (auto delegate = delegate_.lock())
        delegate->jumpYear(next);
}

std::shared_ptr<kit::View> XQMonthPickerView::hitTest(kit::Point point, const kit::Event* event)
{
    // While a tap is being handled the picker takes no touches at all, so neither a drag nor a
    // year tap can interrupt the scroll.
    if (taping_)
        return nullptr;
    auto found = kit::View::hitTest(point, event);
    if (found.get() != this)
        return found;
    // A touch on the picker itself goes to the strip: to a piece shown outside the strip's frame
    // when it lands on one, else to the strip, so a drag anywhere moves it.
    if (auto piece = scrollView_->hitTest(convertPoint(point, scrollView_.get()), event))
        return piece;
    return scrollView_;
}
