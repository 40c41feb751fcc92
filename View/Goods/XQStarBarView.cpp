/*
 * Draws a value as five star buttons and reports taps as a star count. Two scales are in use:
 * updateStarValue takes half-stars, 0 to 10, while the delegate hears whole stars, 1 to 5.
 * createUI makes the buttons once in order, and starArray_ keeps them so that a new value only
 * swaps pictures. The style, fixed at construction, selects the picture set.
 */
#include "View/Goods/XQStarBarView.h"

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"

namespace {
constexpr int kStarCount = 5;
constexpr kit::Rect kInitialFrame{0, 0, 100, 20};
} // namespace

std::shared_ptr<XQStarBarView> XQStarBarView::init()
{
    return kit::create<XQStarBarView>(XQStarBarViewStyle::display, 3.0);
}

// starsNum counts half-stars: 7 shows three and a half stars, not seven.
std::shared_ptr<XQStarBarView> XQStarBarView::initWithStarsNum(int64_t starsNum)
{
    auto bar = init();
    bar->updateStarValue(starsNum);
    return bar;
}

std::shared_ptr<XQStarBarView> XQStarBarView::initWithStarStyle(XQStarBarViewStyle style, double marginWidth)
{
    return kit::create<XQStarBarView>(style, marginWidth);
}

XQStarBarView::XQStarBarView(XQStarBarViewStyle style, double marginWidth)
    : kit::View(kInitialFrame), marginWidth_(marginWidth), starStyle_(style)
{}

void XQStarBarView::setup()
{
    kit::View::setup();
    createUI();
}

const XQStarBarView::Pictures& XQStarBarView::picturesOf(XQStarBarViewStyle style)
{
    static const Pictures display{"21_star_goods_fill", "21_star_goods_half", "21_star_goods_empty"};
    // The half slot repeats the selected picture, so in the input style an odd value shows its
    // last star as selected: 7 gives four.
    static const Pictures input{"21_score_selected", "21_score_selected", "21_score_unselected"};
    return style == XQStarBarViewStyle::input ? input : display;
}

// With value 7, full is 3: indexes 0 to 2 are full, 3 is half and 4 is empty. Zero and negative
// values give only empty stars, and anything above 10 fills all five.
const char* XQStarBarView::starPictureName(XQStarBarViewStyle style, int64_t value, int index)
{
    const Pictures& pictures = picturesOf(style);
    const int64_t full = value / 2;
    if (index < full)
        return pictures.full;
    if (value > 0 && value % 2 == 1 && index == full)
        return pictures.half;
    return pictures.empty;
}

void XQStarBarView::createUI()
{
    auto self = std::static_pointer_cast<kit::View>(shared_from_this());
    // Each star is held by the bar and holds its own closure, so both captures are weak to avoid
    // cycles.
    std::weak_ptr<kit::View> weak = self;
    std::shared_ptr<kit::Button> previous;
    for (int i = 0; i < kStarCount; ++i) {
        auto star = kit::Button::buttonWithType(kit::Button::Type::custom);
        star->setImage(kit::Image::named(picturesOf(starStyle_).empty), kit::ControlState::normal);
        // The tag is the star's zero-based place, which starTaped turns into a count.
        star->setTag(i);
        std::weak_ptr<kit::Button> weakStar = star;
        star->addTarget(
            [weak, weakStar] {
                auto bar = std::static_pointer_cast<XQStarBarView>(weak.lock());
                auto button = weakStar.lock();
                if (bar && button)
                    bar->starTaped(*button);
            },
            kit::ControlEvents::touchUpInside);
        starArray_.push_back(star);
        addSubview(star);
        // The first star is tied to the bar's left, top and bottom, each later one to its
        // predecessor, and the last also to the right edge. This closed chain links the bar's
        // width to five stars plus four margins, 12 in total at the default margin of 3.
        kit::makeConstraints(star, [&](kit::ConstraintMaker& make) {
            make.centerY().equalTo(self);
            if (!previous) {
                make.left().top().bottom().equalTo(self);
            } else {
                make.left().equalTo(kit::rightAnchor(previous)).offset(marginWidth_);
            }
            if (i == kStarCount - 1)
                make.right().equalTo(self);
        });
        previous = star;
    }
}

void XQStarBarView::updateStarValue(int64_t value)
{
    for (size_t i = 0; i < starArray_.size(); ++i)
        starArray_[i]->setImage(kit::Image::named(starPictureName(starStyle_, value, static_cast<int>(i))),
                                kit::ControlState::normal);
}

// Tapping the third star, tag 2, reports 3 and then shows value 6. The repaint comes after the
// delegate call, so a value the delegate sets on this bar during that call is overwritten.
void XQStarBarView::starTaped(const kit::Button& sender)
{
    const int64_t count = sender.tag() + 1;
    if (auto owner = delegate_.lock())
        owner->starBarTaped(count);
    updateStarValue(count * 2);
}
