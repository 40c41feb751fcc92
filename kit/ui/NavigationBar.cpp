/*
 * Shows a top navigation item as a bar with left and right item views, a back button and a title,
 * which is either text or a view. The setup method makes the permanent parts (background,
 * hairline, title label), and the setters dereference those, so it has to run first. The showItems
 * method stores the two items and calls rebuild, which throws away the item views and makes new
 * ones. Items call rebuild again through their onChange handlers. Rebuild decides which views
 * exist, and layoutSubviews then gives them their positions from the item lists and view lists,
 * which run in parallel.
 */
#include "kit/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {
constexpr double kStatusBar = 20;
const Color kDefaultBar = Color::fromWhite(0.97, 1);
const Color kHairline = Color::fromWhite(0, 0.3);
} // namespace

// The margin follows the main screen's width, not the bar's: a 414 wide screen gives 20, a 375
// wide one 16.
double NavigationBar::edgeMargin()
{
    return Screen::mainScreen().bounds().width() >= 414 ? 20 : 16;
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {}

void NavigationBar::setup()
{
    View::setup();
    double width = bounds().width();
    // Starts 20 above the bar and is 20 taller, so it ends exactly at the bar's bottom edge, where
    // the hairline begins.
    background_ = View::create({0, -kStatusBar, width, height + kStatusBar});
    background_->setBackgroundColor(kDefaultBar);
    background_->setUserInteractionEnabled(false);
    background_->setAutoresizingMask(Autoresizing::flexibleWidth);
    addSubview(background_);
    hairline_ = View::create({0, height, width, 0.5});
    hairline_->setBackgroundColor(kHairline);
    hairline_->setAutoresizingMask(Autoresizing::flexibleWidth);
    addSubview(hairline_);
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel_);
}

// Takes whatever width is offered and ignores the offered height, since the bar's height is fixed.
Size NavigationBar::sizeThatFits(Size size) const
{
    return {size.width, height};
}

void NavigationBar::setTranslucent(bool translucent)
{
    translucent_ = translucent;
    background_->setAlpha(translucent ? 0.97 : 1);
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    barTint_ = color;
    background_->setBackgroundColor(color.value_or(kDefaultBar));
}

// A new font can change the width of the title text, so its place between the items has to be
// worked out again.
void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes)
{
    titleAttributes_ = std::move(attributes);
    styleTitle();
    setNeedsLayout();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image)
{
    backgroundImage_ = std::move(image);
    // The image view is made on first use and then kept. A null image later only empties it.
    if (!backgroundImageView_) {
        backgroundImageView_ = ImageView::create(background_->bounds());
        backgroundImageView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
        background_->addSubview(backgroundImageView_);
    }
    backgroundImageView_->setImage(backgroundImage_);
}

void NavigationBar::setShadowImage(std::shared_ptr<Image> image)
{
    shadowImage_ = std::move(image);
    // An empty shadow image hides the hairline.
    hairline_->setHidden(shadowImage_ && shadowImage_->size().isEmpty() == false && shadowImage_->hasAlpha());
    if (shadowImage_)
        hairline_->setBackgroundColor(Color::clearColor());
}

// Missing attributes fall back to black and bold 17, so clearing an attribute also undoes the
// earlier one.
void NavigationBar::styleTitle()
{
    titleLabel_->setTextColor(titleAttributes_.foregroundColor.value_or(Color::blackColor()));
    titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
}

// The pointers are kept as given and read again by each later rebuild, so both items must stay
// alive until another call replaces them.
void NavigationBar::showItems(NavigationItem* top, NavigationItem* below)
{
    top_ = top;
    below_ = below;
    rebuild();
}

// Returns null for a space, which has no view. A custom view comes back as the same object each
// time, while other items get a new button.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    if (item->customView())
        return item->customView();
    if (item->isSpace())
        return nullptr;
    auto button = Button::buttonWithType(Button::Type::system);
    if (item->image()) {
        button->setImage(item->image(), ControlState::normal);
    } else {
        button->setTitle(item->displayTitle(), ControlState::normal);
        button->titleLabel()->setFont(item->style() == BarButtonItem::Style::done ? Font::boldSystemFont(17)
                                                                                  : Font::systemFont(17));
    }
    if (item->tintColor())
        button->setTintColor(item->tintColor());
    button->setEnabled(item->isEnabled());
    // The button holds its item weakly, so a tap after the item has gone does nothing. The action
    // is looked up at the tap, so a replaced one takes effect at once.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(
        [weak] {
            if (auto i = weak.lock(); i && i->action)
                i->action();
        },
        ControlEvents::touchUpInside);
    button->sizeToFit();
    Rect f = button->frame();
    // Text buttons are widened to at least 30, so a title 18 wide gets 30; an image button 22 wide
    // stays 22.
    button->setFrame({f.x(), f.y(), std::max(f.width(), item->image() ? 0.0 : 30.0), 30});
    return button;
}

void NavigationBar::rebuild()
{
    for (auto& v : leftViews_)
        v->removeFromSuperview();
    for (auto& v : rightViews_)
        v->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    leftItems_.clear();
    rightItems_.clear();
    if (titleView_)
        titleView_->removeFromSuperview();
    titleView_ = nullptr;
    if (backButton_)
        backButton_->removeFromSuperview();
    backButton_ = nullptr;
    if (!top_) {
        titleLabel_->setText("");
        return;
    }
    // The items keep this handler and may outlive the bar, so it holds the bar weakly.
    auto weakSelf = weak_from_this();
    auto watch = [weakSelf] {
        if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock()))
            self->rebuild();
    };
    top_->onChange = watch;
    leftItems_ = top_->leftBarButtonItems();
    rightItems_ = top_->rightBarButtonItems();
    for (const auto& item : leftItems_) {
        item->onChange = watch;
        auto v = viewForItem(item);
        // A space gets an unattached placeholder view, so that an index means the same item in
        // both lists; layoutSubviews depends on that.
        leftViews_.push_back(v ? v : View::create());
        if (v)
            addSubview(v);
    }
    for (const auto& item : rightItems_) {
        item->onChange = watch;
        auto v = viewForItem(item);
        rightViews_.push_back(v ? v : View::create());
        if (v)
            addSubview(v);
    }
    // Any left item, even a space, takes the place of the back button.
    if (below_ && leftItems_.empty() && !top_->hidesBackButton()) {
        backButton_ = Button::buttonWithType(Button::Type::system);
        std::string title = below_->backBarButtonItem() ? below_->backBarButtonItem()->title() : below_->title();
        // The limit counts bytes, not letters: 13 letters of two bytes each make 26 and become
        // "Back".
        if (title.empty() || title.size() > 24)
            title = "Back";
        backButton_->setTitle("‹ " + title, ControlState::normal);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        backButton_->sizeToFit();
        std::weak_ptr<View> weak = weak_from_this();
        backButton_->addTarget(
            [weak] {
                if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock()); self && self->onBack)
                    self->onBack();
            },
            ControlEvents::touchUpInside);
        addSubview(backButton_);
    }
    titleView_ = top_->titleView();
    if (titleView_)
        addSubview(titleView_);
    // The label stays in the bar beside a title view, but with no text.
    titleLabel_->setText(titleView_ ? "" : top_->title());
    styleTitle();
    setNeedsLayout();
    // Lays out at once, so the new views have their places when rebuild returns.
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    const double w = bounds().width();
    const double margin = edgeMargin();
    double left = margin;
    bool previousWasItem = false;
    if (backButton_) {
        Rect f = backButton_->frame();
        backButton_->setFrame({8, (height - f.height()) / 2, f.width(), f.height()});
        left = 8 + f.width();
        previousWasItem = true;
    }
    for (size_t i = 0; i < leftItems_.size(); ++i) {
        const auto& item = leftItems_[i];
        // A fixed space adds its own width, other spaces nothing, and the usual spacing is dropped
        // after either. With a margin of 16, two items 30 wide around a fixed space of 10 start at
        // 16 and 56.
        if (item->isSpace()) {
            left += item->systemItem() == BarButtonItem::SystemItem::fixedSpace ? item->width() : 0;
            previousWasItem = false;
            continue;
        }
        if (previousWasItem)
            left += interItemSpacing;
        auto& v = leftViews_[i];
        Rect f = v->frame();
        v->setFrame({left, std::round((height - f.height()) / 2), f.width(), f.height()});
        left += f.width();
        previousWasItem = true;
    }
    // Works inwards from the right edge, so the first right item is the outermost: in a bar 375
    // wide with a margin of 16, an item 30 wide starts at 329.
    double right = w - margin;
    previousWasItem = false;
    for (size_t i = 0; i < rightItems_.size(); ++i) {
        const auto& item = rightItems_[i];
        if (item->isSpace()) {
            right -= item->systemItem() == BarButtonItem::SystemItem::fixedSpace ? item->width() : 0;
            previousWasItem = false;
            continue;
        }
        if (previousWasItem)
            right -= interItemSpacing;
        auto& v = rightViews_[i];
        Rect f = v->frame();
        v->setFrame({right - f.width(), std::round((height - f.height()) / 2), f.width(), f.height()});
        right -= f.width();
        previousWasItem = true;
    }
    // The title (text or view) never runs under the items: centred on the bar when that keeps it
    // clear of them (by the spacing between items), else moved sideways into the free space between
    // them, and narrowed only when it is wider than that space.
    const double lo = left + interItemSpacing;
    const double hi = right - interItemSpacing;
    // In a bar 375 wide with free space from 100 to 250, a title of 150 would be centred at 112.5
    // and end at 262.5, so it moves to 100. The left limit is checked last and wins: with no room
    // at all the width is 0 and the position is lo.
    auto place = [&](double width) {
        double tw = std::min(std::max(0.0, width), std::max(0.0, hi - lo));
        double x = (w - tw) / 2;
        if (x + tw > hi)
            x = hi - tw;
        if (x < lo)
            x = lo;
        return std::pair{x, tw};
    };
    if (titleView_) {
        // The width the owner gave the view is the one it wants: the bar narrows the view to the
        // room between the items and widens it again, up to that width, when the room returns. A
        // width other than the one the bar set last is the owner's new wish.
        Rect f = titleView_->frame();
        // Wanted 200 with room for 150 sets 150; the next pass finds that same 150 and still wants
        // 200. The view is compared too, so another title view that happens to have the same width
        // starts with its own wish.
        if (placedTitle_.lock() != titleView_ || f.width() != placedTitleWidth_)
            wantedTitleWidth_ = f.width();
        auto [x, tw] = place(wantedTitleWidth_);
        titleView_->setFrame({x, (height - f.height()) / 2, tw, f.height()});
        placedTitle_ = titleView_;
        placedTitleWidth_ = tw;
    }
    Size text = titleLabel_->intrinsicContentSize();
    auto [tx, tw] = place(text.width);
    // Rounding the width up keeps a text 80.3 wide from being cut at 80.
    titleLabel_->setFrame({std::round(tx), 0, std::ceil(tw), height});
}

void NavigationBar::tintColorDidChange()
{
    for (auto& v : leftViews_)
        v->setNeedsDisplay();
}

} // namespace kit
