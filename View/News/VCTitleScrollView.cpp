/*
 * Shows a row of title buttons that follows a horizontally paged scroll view. While the pager is
 * dragged, didScroll blends colours and sizes between the two titles involved; when it comes to
 * rest, didEndDecelerating settles on one title through updateSelectIndex. A tap takes the same
 * path, tells the delegate and makes didScroll ignore the pager for a short time. Buttons sit in
 * equal pieces, and a layout pass narrows the pieces when a strip that does not scroll would cut a
 * title off. lastContentOffset_ holds the last resting place and decides the direction of a drag.
 */
#include "View/News/VCTitleScrollView.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Dispatch.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

constexpr double kBarHeight = 44;
// Also where the 1 + percent / 5 scaling of the move methods ends, so changing it means changing
// that divisor too.
constexpr double kSelectedScale = 1.2;
constexpr double kScaleDuration = 0.25;
constexpr double kFirstTitleDelay = 0.1;
constexpr double kTapWindow = 0.5;

kit::AffineTransform scale(double s)
{
    return kit::AffineTransform::makeScale(s, s);
}

void animateScale(const std::shared_ptr<kit::Button>& button, double s)
{
    kit::ViewAnimation::animateWithDuration(kScaleDuration, [button, s] { button->setTransform(scale(s)); });
}

} // namespace

VCTitleScrollView::VCTitleScrollView(std::vector<std::string> titles, std::optional<uint32_t> colorSelectedValue,
                                     std::optional<double> pieceWidth)
    : titleArray_(std::move(titles))
{
    if (colorSelectedValue)
        colorSelectedValue_ = *colorSelectedValue;
    if (pieceWidth)
        pieceWidth_ = *pieceWidth;
}

std::shared_ptr<VCTitleScrollView> VCTitleScrollView::makeWithTArray(std::vector<std::string> titles,
                                                                     uint32_t colorSelectedValue)
{
    auto bar = kit::create<VCTitleScrollView>(std::move(titles), colorSelectedValue);
    bar->setScrollsToTop(false);
    return bar;
}

std::shared_ptr<VCTitleScrollView> VCTitleScrollView::makeWithTArray(std::vector<std::string> titles,
                                                                     uint32_t colorSelectedValue, double pieceWidth)
{
    return kit::create<VCTitleScrollView>(std::move(titles), colorSelectedValue, pieceWidth);
}

// contentView_ must exist before initTitles, which empties and refills it.
void VCTitleScrollView::setup()
{
    kit::ScrollView::setup();
    setUserInteractionEnabled(true);
    contentView_ = kit::View::create();
    currentPage_ = 0;
    initTitles();
    addSubview(contentView_);
}

double VCTitleScrollView::screenWidth()
{
    // The screen as it is now (a run may change it, as tests of several widths do).
    return kit::Screen::mainScreen().bounds().size.width;
}

// The width of one page of the pager the strip follows: its own width, else the screen's.
double VCTitleScrollView::pageWidthOf(const kit::ScrollView& pager)
{
    double width = pager.bounds().size.width;
    return width > 0 ? width : screenWidth();
}

// Kept in titleFont_ as well, so titles built later by updateTitles get the same font.
void VCTitleScrollView::setTitleFont(const kit::Font& font)
{
    for (const auto& button : buttonArray_)
        button->titleLabel()->setFont(font);
    titleFont_ = font;
}

void VCTitleScrollView::setIsVerticalLineHidden(bool hidden)
{
    if (hidden == isVerticalLineHidden_)
        return;
    isVerticalLineHidden_ = hidden;
    for (const auto& line : verticalLineArray_)
        line->setHidden(hidden);
}

void VCTitleScrollView::initTitles()
{
    // Held as a separate list, because removing a view changes the subviews being walked.
    auto old = contentView_->subviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    buttonArray_.clear();
    verticalLineArray_.clear();
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    // Set before the loop, as addTitle sizes each button with it. The button list is empty here,
    // so no text is measured and this is the set width; the layout pass below can then fit it to
    // the real titles.
    laidPieceWidth_ = fittedPieceWidth();
    for (size_t i = 0; i < titleArray_.size(); ++i)
        addTitle(i, titleArray_[i]);
    double width = static_cast<double>(titleArray_.size()) * laidPieceWidth_;
    contentView_->setFrame({0, 0, width, kBarHeight});
    setContentSize({width, kBarHeight});
    // Lay the titles out now: at the first build the content view is not in the bar yet, so the
    // bar's own pass would not reach it.
    setNeedsLayout();
    layoutIfNeeded();
    contentView_->setNeedsLayout();
    contentView_->layoutIfNeeded();
    // Matches a pager resting on its first page, the starting point didScroll compares with.
    lastContentOffset_ = kit::Point{0, 0};
}

void VCTitleScrollView::addTitle(size_t index, const std::string& title)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(titleFont_);
    button->setTitleColor(colorFromHex(colorNormalValue_), kit::ControlState::normal);
    button->setTitleColor(colorFromHex(colorSelectedValue_), kit::ControlState::selected);
    // The strip holds the button and the button holds its handler, so strong pointers here would
    // keep both alive.
    std::weak_ptr<VCTitleScrollView> weakSelf = kit::sharedFrom(this);
    std::weak_ptr<kit::Button> weakButton = button;
    if (index == 0) {
        button->setSelected(true);
        selectedButton_ = button;
        // The page is checked when the delay ends, not now: if another title was chosen meanwhile,
        // the first one must not grow.
        kit::dispatch::after(kFirstTitleDelay, [weakSelf, weakButton] {
            auto self = weakSelf.lock();
            auto first = weakButton.lock();
            if (!self || !first)
                return;
            first->setTransform(scale(self->scaleWhenMove_ && self->currentPage_ == 0 ? kSelectedScale : 1.0));
        });
    }
    // Tags count from 1: title 0 has tag 1. buttonWithTag and buttonTaped both take the 1 off
    // again.
    button->setTag(static_cast<int64_t>(index) + 1);
    button->addTarget(
        [weakSelf, weakButton] {
            auto self = weakSelf.lock();
            auto tapped = weakButton.lock();
            if (self && tapped)
                self->buttonTaped(tapped);
        },
        kit::ControlEvents::touchUpInside);
    contentView_->addSubview(button);
    // Read before the push, or the button would be placed relative to itself.
    std::shared_ptr<kit::Button> previous = buttonArray_.empty() ? nullptr : buttonArray_.back();
    buttonArray_.push_back(button);
    constrainPiece(button, previous, laidPieceWidth_, false);
    // Separators stand between titles, so the last title gets none: four titles have three lines.
    if (index + 1 == titleArray_.size())
        return;
    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::stripSeparator);
    line->setHidden(true);
    contentView_->addSubview(line);
    verticalLineArray_.push_back(line);
    kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{0.5, 10});
        make.left().equalTo(kit::rightAnchor(button));
        make.centerY().equalTo(kit::centerYAnchor(button));
    });
}

// Chains each button's centre to the one before: with a piece of 80 the centres lie at 40, 120 and
// 200. When again is set, the old constraints are replaced, since the former size would contradict
// the new one.
void VCTitleScrollView::constrainPiece(const std::shared_ptr<kit::Button>& button,
                                       const std::shared_ptr<kit::Button>& previous, double piece, bool again)
{
    auto content = contentView_;
    auto place = [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{piece, kBarHeight});
        make.centerY().equalTo(content);
        if (previous)
            make.centerX().equalTo(kit::centerXAnchor(previous)).offset(piece);
        else
            make.left().equalTo(content);
    };
    if (again)
        kit::remakeConstraints(button, place);
    else
        kit::makeConstraints(button, place);
}

// The width each title should have now. A strip that scrolls, has no width yet or has no titles
// keeps the set width.
double VCTitleScrollView::fittedPieceWidth() const
{
    double width = bounds().size.width;
    if (isScrollEnabled() || width <= 0 || titleArray_.empty())
        return pieceWidth_;
    // The set width as long as every title, drawn at its largest, shows whole inside the strip.
    const double largest = scaleWhenMove_ ? kSelectedScale : 1.0;
    // Example: strip 200 wide, pieces of 80, third title 40 wide. Its centre is 2.5 * 80 = 200 and
    // half its enlarged text is 24, so it would end at 224 and be cut. The pieces then become 200
    // / 3, about 66.7.
    bool whole = true;
    for (size_t i = 0; i < buttonArray_.size(); ++i) {
        double text = buttonArray_[i]->titleLabel()->intrinsicContentSize().width * largest;
        if ((static_cast<double>(i) + 0.5) * pieceWidth_ + text / 2 > width)
            whole = false;
    }
    if (whole)
        return pieceWidth_;
    return std::min(pieceWidth_, width / static_cast<double>(titleArray_.size()));
}

// Repeats the fit whenever the strip is laid out, so a new width or wider text is picked up.
// contentView_ is null until setup has made it.
void VCTitleScrollView::layoutSubviews()
{
    kit::ScrollView::layoutSubviews();
    if (contentView_ && fittedPieceWidth() != laidPieceWidth_)
        placePieces(fittedPieceWidth());
}

// Moves the existing buttons instead of rebuilding them, so selection, colours and scale survive.
void VCTitleScrollView::placePieces(double piece)
{
    // Stored first, so a layout pass set off by the changes below finds the width already
    // matching.
    laidPieceWidth_ = piece;
    std::shared_ptr<kit::Button> previous;
    for (const auto& button : buttonArray_) {
        constrainPiece(button, previous, piece, true);
        previous = button;
    }
    double width = static_cast<double>(buttonArray_.size()) * piece;
    contentView_->setFrame({0, 0, width, kBarHeight});
    setContentSize({width, kBarHeight});
    contentView_->setNeedsLayout();
    contentView_->layoutIfNeeded();
}

void VCTitleScrollView::updateTitles(const std::vector<std::string>& titles)
{
    titleArray_ = titles;
    initTitles();
}

// Gives null for a tag outside the strip; the move methods rely on this at the first and last
// title.
std::shared_ptr<kit::Button> VCTitleScrollView::buttonWithTag(int64_t tag) const
{
    if (tag < 1 || tag > static_cast<int64_t>(buttonArray_.size()))
        return nullptr;
    return buttonArray_[static_cast<size_t>(tag - 1)];
}

// Moves each colour channel from a base towards colorValue by percent. The base is the selected
// colour for flag 1, otherwise the normal one. Example: from 51 to 255 at 0.5 gives 51 + 102 =
// 153. The clamp keeps a channel from spilling into its neighbour when percent lies outside 0 to
// 1.
uint32_t VCTitleScrollView::precentColor(double percent, uint32_t colorValue, int64_t flag) const
{
    uint32_t base = flag == 1 ? colorSelectedValue_ : colorNormalValue_;
    uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        double from = static_cast<double>((base >> shift) & 0xFF);
        double to = static_cast<double>((colorValue >> shift) & 0xFF);
        double channel = from - std::trunc((from - to) * percent);
        auto value = static_cast<uint32_t>(std::clamp(channel, 0.0, 255.0));
        result |= value << shift;
    }
    return result;
}

// Drag towards a later page; nextItem is the tag of the title being left. The selected flags do
// not change during a drag, so the arriving title is recoloured in its normal state and the
// leaving one in its selected state.
void VCTitleScrollView::updateTitleMovePercent(double percent, int64_t nextItem)
{
    auto leaving = buttonWithTag(nextItem);
    auto arriving = buttonWithTag(nextItem + 1);
    if (arriving)
        arriving->setTitleColor(colorFromHex(precentColor(percent, colorSelectedValue_, 0)), kit::ControlState::normal);
    if (leaving)
        leaving->setTitleColor(colorFromHex(precentColor(percent, colorNormalValue_, 1)), kit::ControlState::selected);
    if (!scaleWhenMove_)
        return;
    // Runs from 1.0 to 1.2 as percent goes from 0 to 1, while the leaving title shrinks by the
    // same amount.
    if (arriving)
        arriving->setTransform(scale(1 + percent / 5));
    if (leaving)
        leaving->setTransform(scale(1 + (1 - percent) / 5));
}

// Drag towards an earlier page; preItem is the index of the arriving title. Here percent falls
// from 1 to 0, so rest is the progress: at 0.25 the arriving title is at 1.15 and the leaving one
// at 1.05.
void VCTitleScrollView::updateTitleMovePercentPreItem(double percent, int64_t preItem)
{
    double rest = 1 - percent;
    auto leaving = buttonWithTag(preItem + 2);
    auto arriving = buttonWithTag(preItem + 1);
    if (leaving)
        leaving->setTitleColor(colorFromHex(precentColor(rest, colorNormalValue_, 1)), kit::ControlState::selected);
    if (arriving)
        arriving->setTitleColor(colorFromHex(precentColor(rest, colorSelectedValue_, 0)), kit::ControlState::normal);
    if (!scaleWhenMove_)
        return;
    if (leaving)
        leaving->setTransform(scale(1 + percent / 5));
    if (arriving)
        arriving->setTransform(scale(1 + rest / 5));
}

// Splits the offset into a whole page and a fraction: with pages of 375, an offset of 450 gives
// page 1 and 0.2. If the last resting place was 375, this is a forward move and tags 2 and 3 are
// blended.
void VCTitleScrollView::didScroll(const kit::ScrollView& scrollView)
{
    if (titleSelected_)
        return;
    double W = pageWidthOf(scrollView);
    if (W <= 0)
        return;
    double x = scrollView.contentOffset().x;
    double S = scrollView.contentSize().width;
    double n = std::trunc(x / W);
    double p = std::fabs(x - n * W) / W;
    // Exact page positions are left to updateSelectIndex, and offsets beyond either end have no
    // second title to blend with.
    if (p == 0 || x > S - W || x < 0 || !lastContentOffset_)
        return;
    if (x > lastContentOffset_->x)
        updateTitleMovePercent(p, static_cast<int64_t>(n) + 1);
    else
        updateTitleMovePercentPreItem(p, static_cast<int64_t>(n));
}

// Rounds to the nearest page, so 560 with pages of 375 selects page 1.
void VCTitleScrollView::didEndDecelerating(const kit::ScrollView& scrollView)
{
    double W = pageWidthOf(scrollView);
    if (W > 0)
        updateSelectIndex(static_cast<int64_t>(std::lround(scrollView.contentOffset().x / W)));
    // Must follow updateSelectIndex, which stores a place worked out from the screen width; the
    // pager's real offset replaces it.
    lastContentOffset_ = scrollView.contentOffset();
    titleSelected_ = false;
}

// Settles the strip on one title without telling the delegate. An index out of range is ignored.
void VCTitleScrollView::updateSelectIndex(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(buttonArray_.size()))
        return;
    for (const auto& button : buttonArray_) {
        button->setSelected(false);
        if (scaleWhenMove_)
            animateScale(button, 1.0);
        // A drag overwrites these colours on the titles it passes, so both states are restored on
        // every button.
        button->setTitleColor(colorFromHex(colorNormalValue_), kit::ControlState::normal);
        button->setTitleColor(colorFromHex(colorSelectedValue_), kit::ControlState::selected);
    }
    auto chosen = buttonArray_[static_cast<size_t>(index)];
    chosen->setSelected(true);
    if (scaleWhenMove_)
        animateScale(chosen, kSelectedScale);
    adjustScrollViewContentX(chosen);
    currentPage_ = index;
    lastContentOffset_ = kit::Point{static_cast<double>(index) * screenWidth(), 0};
}

// Scrolls the strip just far enough to keep a neighbour of the chosen title in view.
void VCTitleScrollView::adjustScrollViewContentX(const std::shared_ptr<kit::Button>& button)
{
    if (!button)
        return;
    // The button's place in the strip, whatever scale it is drawn at.
    double w = button->bounds().size.width;
    double x = button->center().x - w / 2;
    double o = contentOffset().x;
    // The strip's own width: the navigation bar narrows it between its items.
    double W = bounds().size.width > 0 ? bounds().size.width : screenWidth();
    double C = contentSize().width;
    // Near the right edge, makes room for the title and the next one, but not past the content's
    // end. With w 80, W 300, C 800 and no offset, a title at 160 exceeds 140, so the strip moves
    // to 160 + 160 - 300 = 20.
    if (x - o > W - 2 * w && o + W < C)
        setContentOffset({std::min(x + 2 * w - W, C - W), 0}, true);
    // Near the left edge, shows one set piece before the title: at offset 240 with a piece of 80,
    // a title at 240 moves the strip back to 160. The lower bound of 0 serves the first title.
    if (x - o < pieceWidth_)
        setContentOffset({std::max(x - pieceWidth_, 0.0), 0}, true);
}

void VCTitleScrollView::buttonTaped(const std::shared_ptr<kit::Button>& button)
{
    if (!button)
        return;
    for (const auto& other : buttonArray_)
        other->setSelected(false);
    button->setSelected(true);
    adjustScrollViewContentX(button);
    updateSelectIndex(button->tag() - 1);
    if (auto delegate = titleDelegate_.lock())
        delegate->titleDidSelected(button->tag() - 1);
    // Makes didScroll ignore the pager while it travels to the tapped page, so titles on the way
    // are not blended. The timer or didEndDecelerating clears it, whichever comes first.
    titleSelected_ = true;
    std::weak_ptr<VCTitleScrollView> weakSelf = kit::sharedFrom(this);
    kit::dispatch::after(kTapWindow, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->titleSelected_ = false;
    });
}
