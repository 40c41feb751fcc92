/*
 * Lets the user move through a range of years, shown as a paged strip of labels between two arrow
 * buttons. The strip's horizontal offset is the working state: one page is one year, and both the
 * reported year and the arrows' enabled state are computed from it. An arrow tap starts an
 * animated scroll and a swipe moves the strip directly; the delegate hears of the year once either
 * movement has ended.
 */
#include "View/News/XQSellTitleView.h"

#include <cmath>

#include "core/XQAnalytics.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"

std::shared_ptr<XQSellTitleView> XQSellTitleView::initWithFrame(kit::Rect frame, int beginYear, int endYear)
{
    auto view = kit::create<XQSellTitleView>(beginYear, endYear);
    view->setFrame(frame);
    // Comes last because it needs the scroll view and buttons made in setup, and the frame for the
    // labels' height.
    view->buildStrip();
    return view;
}

void XQSellTitleView::setup()
{
    kit::View::setup();
    scrollView_ = kit::ScrollView::create();
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setClipsToBounds(true);
    scrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(kit::sharedFrom(this)));
    addSubview(scrollView_);
    // The view holds the buttons, so a strong reference in their actions would form a cycle and
    // keep the view alive.
    std::weak_ptr<XQSellTitleView> weak = kit::sharedFrom(this);
    auto arrow = [&](const char* enabled, const char* disabled, void (XQSellTitleView::*action)()) {
        auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        button->setImage(kit::Image::named(enabled), kit::ControlState::normal);
        button->setImage(kit::Image::named(disabled), kit::ControlState::disabled);
        button->setTitleColor(kit::Color::fromRGB255(1, 194, 195), kit::ControlState::normal);
        button->setEnlargeEdge(20);
        // Weak pointer and action are captured by value, since the tap comes long after setup has
        // returned.
        button->addTarget([weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        }, kit::ControlEvents::touchUpInside);
        addSubview(button);
        return button;
    };
    leftButton_ = arrow("sell_arrow_left", "sell_left_disable", &XQSellTitleView::leftButtonTaped);
    rightButton_ = arrow("sell_arrow_right", "sell_right_disable", &XQSellTitleView::rightButtonTapd);
}

void XQSellTitleView::buildStrip()
{
    kit::Size size = bounds().size;
    // Both end years are included: 2015 to 2017 makes three pages. Labels are added without
    // removing earlier ones, so this is meant to run once per view.
    for (int year = bYear_, i = 0; year <= eYear_; ++year, ++i) {
        auto label = kit::create<kit::Label>();
        label->setFrame({i * kScrollWidth, 0, kScrollWidth, size.height});
        label->setTextAlignment(kit::TextAlignment::center);
        label->setTextColor(kit::Color::fromRGB255(21, 21, 26));
        label->setText(std::to_string(year) + "年");
        scrollView_->addSubview(label);
    }
    scrollView_->setFrame({(size.width - kScrollWidth) / 2, 0, kScrollWidth, size.height});
    // A range that ends before it begins counts as zero pages instead of a negative width.
    int years = std::max(0, eYear_ + 1 - bYear_);
    scrollView_->setContentSize({kScrollWidth * years, size.height});
    updateButtonHidden();
}

void XQSellTitleView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Size size = bounds().size;
    scrollView_->setFrame({(size.width - kScrollWidth) / 2, 0, kScrollWidth, size.height});
    for (const auto& button : {leftButton_, rightButton_}) {
        kit::Size image = button->imageForState(kit::ControlState::normal)
                              ? button->imageForState(kit::ControlState::normal)->size()
                              : kit::Size{12, 12};
        double x = button == leftButton_ ? 0 : size.width - image.width;
        button->setFrame({x, (size.height - image.height) / 2, image.width, image.height});
    }
    updateButtonHidden();
}

// Jumps to the year's page without animation; with a first year of 2015, 2017 lands at two page
// widths. The year is not clamped, so the caller has to keep it within the range.
void XQSellTitleView::setCurrentYear(int year)
{
    currentYear_ = year;
    scrollView_->setContentOffset({(year - bYear_) * kScrollWidth, 0});
    updateButtonHidden();
}

void XQSellTitleView::updateButtonHidden()
{
    double offset = scrollView_->contentOffset().x;
    // The cast drops fractions, so an offset of 0.4 still counts as the first page.
    leftButton_->setEnabled(static_cast<int>(offset) != 0);
    // The last page starts one page width before the end of the content; for three years that is
    // two page widths.
    rightButton_->setEnabled(offset != scrollView_->contentSize().width - kScrollWidth);
}

void XQSellTitleView::leftButtonTaped()
{
    XQAnalytics::recordEventValue("calendarMain", "yearBack");
    // The target is computed from the current offset, so a second tap during the animation would
    // aim between two pages. The button stays disabled until the animation ends.
    leftButton_->setEnabled(false);
    scrollView_->setContentOffset({scrollView_->contentOffset().x - kScrollWidth, 0}, true);
}

void XQSellTitleView::rightButtonTapd()
{
    XQAnalytics::recordEventValue("calendarMain", "yearForward");
    rightButton_->setEnabled(false);
    scrollView_->setContentOffset({scrollView_->contentOffset().x + kScrollWidth, 0}, true);
}

void XQSellTitleView::callDelegate()
{
    // Meant for a strip at rest: the division gives the page index, and a fraction is cut off, not
    // rounded.
    int year = bYear_ + static_cast<int>(scrollView_->contentOffset().x / kScrollWidth);
    if (auto delegate = delegate_.lock())
        delegate->yearUpdate(year);
}

// Ends a scroll started by an arrow. The final update has the last word, so an arrow enabled here
// is disabled again on an end page.
void XQSellTitleView::scrollViewDidEndScrollingAnimation(kit::ScrollView&)
{
    callDelegate();
    leftButton_->setEnabled(true);
    rightButton_->setEnabled(true);
    updateButtonHidden();
}

// Ends a swipe by the finger; no arrow was disabled for it, so recomputing their state is enough.
void XQSellTitleView::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    callDelegate();
    updateButtonHidden();
}
