/*
 * Builds, places and refreshes the picture header of a goods page and turns taps on its two
 * controls into delegate calls. setup creates the subviews and wires the buttons, layoutSubviews
 * computes their frames by hand from the bounds, and update writes new values into them and
 * requests another layout, because the label sizes depend on their text. Layout and fills use the
 * subviews without a null check, so setup has to run before either. The delegate is held weakly
 * and locked for each tap, so the header neither keeps its owner alive nor needs one to exist.
 */
#include "View/Goods/XQGoodsHeaderView.h"

#include <algorithm>

#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShapeLayer.h"

namespace {
constexpr kit::Color kHeaderTitleColor = kit::Color::fromHex(0xC7C7D7);
constexpr double kHeaderLineWidth = 5;
constexpr double kHeaderLineHeight = 25;
constexpr double kHeaderButtonWidth = 140;
constexpr double kHeaderButtonHeight = 50;

// An image view without an image gives a zero size, so the layout arithmetic still works and the
// icon simply takes no room.
kit::Size headerIconSize(const std::shared_ptr<kit::ImageView>& view)
{
    auto image = view->image();
    return image ? image->size() : kit::Size{};
}
} // namespace

std::shared_ptr<XQGoodsHeaderView> XQGoodsHeaderView::initWithFrame(const kit::Rect& frame,
                                                                    std::shared_ptr<kit::Image> image)
{
    return kit::create<XQGoodsHeaderView>(frame, std::move(image));
}

XQGoodsHeaderView::XQGoodsHeaderView(const kit::Rect& frame, std::shared_ptr<kit::Image> image)
    : kit::View(frame), placeholder_(std::move(image))
{
}

// The flag picks between the two text styles of a control: the larger caption and the small number
// below it. User interaction is off because the button laid over the labels is what handles the
// tap.
std::shared_ptr<kit::Label> XQGoodsHeaderView::makeLabel(const std::string& text, bool caption)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(caption ? XQTheme::fontMedium(17) : XQTheme::fontLight(11));
    label->setTextColor(kit::Color::whiteColor());
    label->setUserInteractionEnabled(false);
    return label;
}

void XQGoodsHeaderView::setup()
{
    kit::View::setup();
    setBackgroundColor(XQTheme::lightGrayText);
    // An aspect-fill picture can be larger than its view in one direction, so the overflow is cut
    // here and on the image view itself.
    setClipsToBounds(true);
    bgImageView_ = kit::ImageView::createWithImage(placeholder_);
    bgImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    bgImageView_->setClipsToBounds(true);
    addSubview(bgImageView_);
    bgMaskView_ = kit::View::create();
    bgMaskView_->setBackgroundColor(XQTheme::black.withAlpha(0.5));
    addSubview(bgMaskView_);
    titleLabel_ = kit::Label::create();
    titleLabel_->setFont(XQTheme::fontMedium(17));
    titleLabel_->setTextColor(kHeaderTitleColor);
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    titleLabel_->setNumberOfLines(2);
    addSubview(titleLabel_);

    verticalLine_ = kit::View::create();
    auto dash = kit::ShapeLayer::create();
    dash->setFrame({0, 0, kHeaderLineWidth, kHeaderLineHeight});
    kit::Path path;
    path.moveTo({0, 0});
    path.lineTo({0, kHeaderLineHeight});
    dash->setPath(path);
    dash->setLineDashPattern({2, 1});
    dash->setLineWidth(0.5);
    dash->setStrokeColor(XQTheme::lightGrayText);
    verticalLine_->layer().addSublayer(dash);
    addSubview(verticalLine_);

    // The actions hold a weak pointer, since the header owns the buttons and a strong one would
    // form a cycle that keeps the header alive. weak_from_this works only once a shared_ptr owns
    // the object, so this wiring cannot move into the constructor.
    std::weak_ptr<kit::View> weak = weak_from_this();
    // Takes a member function and returns a callback that locks the header first; a tap arriving
    // after the header is gone does nothing. The static cast is valid because the pointer came
    // from this same object.
    auto action = [weak](void (XQGoodsHeaderView::*tap)()) {
        return [weak, tap] {
            if (auto self = std::static_pointer_cast<XQGoodsHeaderView>(weak.lock()))
                ((*self).*tap)();
        };
    };
    wantImageView_ = kit::ImageView::createWithImage(kit::Image::named("21_unwant"));
    addSubview(wantImageView_);
    wantLabel_ = makeLabel("关注", true);
    addSubview(wantLabel_);
    wantNumLabel_ = makeLabel("", false);
    addSubview(wantNumLabel_);
    // The button is added after the icon and labels of its control because its frame covers them;
    // the review control below follows the same order.
    wantButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    wantButton_->addTarget(action(&XQGoodsHeaderView::wantButtonTaped), kit::ControlEvents::touchUpInside);
    addSubview(wantButton_);
    ownedImageView_ = kit::ImageView::createWithImage(kit::Image::named("21_owned"));
    addSubview(ownedImageView_);
    ownedLabel_ = makeLabel("点评", true);
    addSubview(ownedLabel_);
    ownedNumLabel_ = makeLabel("", false);
    addSubview(ownedNumLabel_);
    ownedButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    ownedButton_->addTarget(action(&XQGoodsHeaderView::ownedButtonTaped), kit::ControlEvents::touchUpInside);
    addSubview(ownedButton_);
}

void XQGoodsHeaderView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const kit::Rect b = bounds();
    bgImageView_->setFrame(b);
    bgMaskView_->setFrame(b);
    // Leaves 40 pt on each side, so a 375 pt wide header gives the title 295 pt. The lower bound
    // of 0 keeps a header narrower than 80 pt, such as one not yet sized, from producing a
    // negative width.
    const double titleWidth = std::max(0.0, b.size.width - 80);
    kit::Size title = titleLabel_->sizeThatFits({titleWidth, 1e6});
    titleLabel_->setFrame({40, 77, titleWidth, title.height});

    // The divider is centred horizontally with its lower end 23 pt above the bottom. In a 375 by
    // 235 header it starts at x 185 and y 187, which puts its centre, the reference height for
    // both controls, at 199.5.
    const kit::Rect line{b.size.width / 2 - kHeaderLineWidth / 2, b.size.height - 23 - kHeaderLineHeight, kHeaderLineWidth, kHeaderLineHeight};
    verticalLine_->setFrame(line);
    const double lineCenterY = line.origin.y + kHeaderLineHeight / 2;
    // Places one control starting from its icon, which is centred on the divider's middle. The
    // caption starts 4 pt above the icon's top and the number sits 2 pt below the caption, so the
    // caption's frame must be set before the number's is computed. The number keeps at least 40 pt
    // of width even when its text is short or empty. The button reaches 25 pt left of the icon and
    // 13 pt above it.
    auto placeControl = [&](const std::shared_ptr<kit::ImageView>& icon, const std::shared_ptr<kit::Label>& caption,
                            const std::shared_ptr<kit::Label>& number, const std::shared_ptr<kit::Button>& button,
                            double iconX, double gap) {
        kit::Size size = headerIconSize(icon);
        kit::Rect iconFrame{iconX, lineCenterY - size.height / 2, size.width, size.height};
        icon->setFrame(iconFrame);
        kit::Size captionSize = caption->sizeThatFits({1e6, 1e6});
        caption->setFrame({iconFrame.maxX() + gap, iconFrame.origin.y - 4, captionSize.width, captionSize.height});
        kit::Size numberSize = number->sizeThatFits({1e6, 1e6});
        number->setFrame({iconFrame.maxX() + gap, caption->frame().maxY() + 2, std::max(numberSize.width, 40.0),
                          numberSize.height});
        button->setFrame({iconFrame.origin.x - 25, iconFrame.origin.y - 13, kHeaderButtonWidth, kHeaderButtonHeight});
    };
    // Subtracting the icon's own width fixes its right edge 100 pt left of the divider's right
    // edge: at a 375 pt width that is x 90, whatever the icon's size, and the labels start at 97.
    // The review icon is fixed by its left edge instead, at 245.
    placeControl(wantImageView_, wantLabel_, wantNumLabel_, wantButton_,
                 line.maxX() - 100 - headerIconSize(wantImageView_).width, 7);
    placeControl(ownedImageView_, ownedLabel_, ownedNumLabel_, ownedButton_, line.origin.x + 60, 5);
}

void XQGoodsHeaderView::update(const std::string& title, const std::optional<std::string>& url, int64_t, bool want,
                               int64_t wantNum, int64_t haveNum, int64_t)
{
    titleLabel_->setText(title);
    wantNumLabel_->setText(std::to_string(wantNum));
    ownedNumLabel_->setText(std::to_string(haveNum));
    isWant_ = want;
    // A missing or empty URL leaves the picture already showing in place, so filling the header
    // for another item without a cover does not bring the placeholder back.
    if (url && !url->empty())
        updateImageUrl(*url);
    updateWantStatus();
    setNeedsLayout();
}

void XQGoodsHeaderView::updateImageUrl(const std::string& url)
{
    const double width = kit::Screen::mainScreen().bounds().size.width;
    bgImageView_->setFrame({0, 0, width, kHeight}); // the loader sizes the picture to the view's frame
    KQUtil::loadImage(bgImageView_, KQUtil::matchUrl(url, kit::Size{width, kHeight}));
}

void XQGoodsHeaderView::updateWantStatus()
{
    wantImageView_->setImage(kit::Image::named(isWant_ ? "21_want" : "21_unwant"));
}

// Changes the number alone and leaves the mark as it is. The new layout pass re-measures the
// label, since a count going from 999 to 1000 needs more width.
void XQGoodsHeaderView::setShownWantCount(int64_t count)
{
    wantNumLabel_->setText(std::to_string(std::max<int64_t>(0, count)));
    setNeedsLayout();
}

void XQGoodsHeaderView::wantButtonTaped()
{
    // Order matters here: permission is asked first, then the delegate is told, then the mark
    // flips. During the callback isWant_ still has its old value, and the flip inverts whatever
    // the callback leaves there, so a delegate should not set the mark itself. With no delegate
    // the mark flips all the same.
    if (auto owner = delegate_.lock()) {
        if (!owner->wantTapAllowed())
            return;
        if (isWant_)
            owner->unWantTaped();
        else
            owner->wantTaped();
    }
    // The count is the owner's: it moves its record's want count and shows it (setShownWantCount).
    isWant_ = !isWant_;
    // The icon is swapped before the animation starts, so the animation plays on the new mark.
    updateWantStatus();
    KQUtil::animateScala(wantImageView_);
}

void XQGoodsHeaderView::ownedButtonTaped()
{
    if (auto owner = delegate_.lock())
        owner->ownedTaped();
}
