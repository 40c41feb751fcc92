/*
 * Draws a member page's header as two white bands of buttons: four counts on top and three icon
 * buttons below. The constructor chooses the sizes, setup builds the views with them,
 * layoutSubviews places everything from the screen width, and fillModel writes the counts. Each
 * button carries a tag, and a tap goes through buttonTaped to the delegate with that tag. The
 * choice of sizes has to come before setup, which reads the title insets and the number font only
 * once.
 */
#include "View/Me/XQMyHeaderView.h"

#include <cmath>
#include <string>

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kHeaderNumberColor = kit::Color::fromRGB255(21, 21, 26);
constexpr kit::Color kHeaderTitleColor = kit::Color::fromRGB255(127, 127, 142);
constexpr kit::Color kHeaderLineColor = kit::Color::fromRGB255(235, 235, 240);

double headerScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Rounds the screen's pixel size before comparing. Width and height are matched in that order, so
// swapped sides do not match.
bool headerPixelsAre(double width, double height)
{
    auto pixels = kit::Screen::mainScreen().pixelSize();
    return std::lround(pixels.width) == width && std::lround(pixels.height) == height;
}

} // namespace

std::shared_ptr<XQMyHeaderView> XQMyHeaderView::initWithIsOthers(bool isOthers)
{
    return kit::create<XQMyHeaderView>(isOthers, kit::Rect{});
}

// A header made from a frame alone counts as another member's.
std::shared_ptr<XQMyHeaderView> XQMyHeaderView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQMyHeaderView>(true, frame);
}

// Another member's header keeps the default sizes on every screen. The member's own header is
// adapted to the listed pixel sizes and keeps the defaults on the rest.
XQMyHeaderView::XQMyHeaderView(bool isOthers, const kit::Rect& frame) : kit::View(frame), isOthers_(isOthers)
{
    if (isOthers_)
        return;
    if (headerPixelsAre(640, 960) || headerPixelsAre(640, 1136)) {
        topContainerHeight = 60;
        lowerContainerHeight = 60;
        topPartTopMargin = 8;
        lowerPartTopMargin = 10;
        lowerTitleTopInset = 41;
    } else if (headerPixelsAre(1242, 2208)) {
        topContainerHeight = 90;
        lowerContainerHeight = 90;
        topPartTopMargin = 18;
        topTitleTopInset = 25;
        topLabelFont = 26;
    }
}

// The top inset pushes the title down, leaving room above it for the number or the icon.
std::shared_ptr<kit::Button> XQMyHeaderView::makeButton(const std::shared_ptr<kit::View>& band, const char* title,
                                                        uint64_t tag, double titleInset)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTag(static_cast<int64_t>(tag));
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(kHeaderTitleColor, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(13));
    button->setTitleEdgeInsets({titleInset, 0, 0, 0});
    // The header owns the button through its bands, so the handler holds it weakly to avoid a
    // cycle. weak_from_this needs an existing shared owner, which is why buttons are made in setup
    // and not in the constructor.
    std::weak_ptr<kit::View> weak = weak_from_this();
    button->addTarget(
        [weak, tag] {
            if (auto self = std::static_pointer_cast<XQMyHeaderView>(weak.lock()))
                self->buttonTaped(tag);
        },
        kit::ControlEvents::touchUpInside);
    band->addSubview(button);
    return button;
}

void XQMyHeaderView::setup()
{
    kit::View::setup();
    setBackgroundColor(XQTheme::background);
    topContainer_ = kit::View::create();
    topContainer_->setBackgroundColor(kit::Color::whiteColor());
    addSubview(topContainer_);
    lowerContainer_ = kit::View::create();
    lowerContainer_->setBackgroundColor(kit::Color::whiteColor());
    addSubview(lowerContainer_);

    followButton_ = makeButton(topContainer_, "关注", kFollowTag, topTitleTopInset);
    fansButton_ = makeButton(topContainer_, "粉丝", kFansTag, topTitleTopInset);
    tagButton_ = makeButton(topContainer_, "打卡", kClockInTag, topTitleTopInset);
    likeButton_ = makeButton(topContainer_, "喜欢", kLikeTag, topTitleTopInset);
    // The numbers lie over the buttons, so they ignore touches and let a tap reach the button
    // beneath.
    for (auto* label : {&followLabel_, &fansLabel_, &tagLabel_, &likeLabel_}) {
        *label = kit::Label::create();
        (*label)->setTextColor(kHeaderNumberColor);
        (*label)->setFont(kit::Font::systemFont(topLabelFont));
        (*label)->setTextAlignment(kit::TextAlignment::center);
        (*label)->setUserInteractionEnabled(false);
        topContainer_->addSubview(*label);
    }
    for (auto& line : lines_) {
        line = kit::View::create();
        line->setBackgroundColor(kHeaderLineColor);
        topContainer_->addSubview(line);
    }
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(kHeaderLineColor);
    topContainer_->addSubview(bottomLine_);

    trendsButton_ = makeButton(lowerContainer_, "动态 0", kTrendsTag, lowerTitleTopInset);
    goodsButton_ = makeButton(lowerContainer_, "标识 0", kGoodsTag, lowerTitleTopInset);
    forumButton_ = makeButton(lowerContainer_, "话题 0", kForumTag, lowerTitleTopInset);
    const char* iconNames[] = {"20_icon_myTrends", "20_icon_myGoods", "20_icon_myForum"};
    std::shared_ptr<kit::Button> lower[] = {trendsButton_, goodsButton_, forumButton_};
    // Icons, names and buttons are paired by index, so the two arrays above need an entry for each
    // element of icons_.
    for (size_t i = 0; i < icons_.size(); ++i) {
        auto icon = kit::ImageView::createWithImage(kit::Image::namedIfExists(iconNames[i]));
        icon->setUserInteractionEnabled(false);
        lower[i]->addSubview(icon);
        icons_[i] = icon;
    }
}

// Takes over the dot and replaces an earlier one. A null dot changes nothing and does not remove
// the present one. The forum button must exist already, so this has to follow setup.
void XQMyHeaderView::placeForumDot(std::shared_ptr<kit::View> dot)
{
    if (isOthers_ || !dot)
        return;
    if (forumDot_)
        forumDot_->removeFromSuperview();
    forumDot_ = std::move(dot);
    forumButton_->addSubview(forumDot_);
    setNeedsLayout();
}

void XQMyHeaderView::layoutSubviews()
{
    kit::View::layoutSubviews();
    double w = headerScreenWidth();
    double height = bounds().height();
    topContainer_->setFrame({0, 0, w, topContainerHeight});
    // The lower band sits at the bottom but does not rise over the top one. With both bands 60
    // high, a height of 150 puts it at 90, and a height of 100 puts it at 60 instead of 40.
    lowerContainer_->setFrame({0, std::max(height - lowerContainerHeight, topContainerHeight), w, lowerContainerHeight});
    std::shared_ptr<kit::Button> top[] = {followButton_, fansButton_, tagButton_, likeButton_};
    std::shared_ptr<kit::Label> numbers[] = {followLabel_, fansLabel_, tagLabel_, likeLabel_};
    for (int i = 0; i < 4; ++i) {
        top[i]->setFrame({i * w / 4, 0, w / 4, topContainerHeight});
        auto size = numbers[i]->intrinsicContentSize();
        numbers[i]->setFrame({i * w / 4, topPartTopMargin, w / 4, size.height});
    }
    // Rounded down so the separators start on whole points: a width of 375 gives 93, 186 and 279.
    double column = std::floor(w / 4);
    for (int i = 0; i < 3; ++i)
        lines_[i]->setFrame({column * (i + 1), (topContainerHeight - 35) / 2, 0.5, 35});
    bottomLine_->setFrame({0, topContainerHeight - 0.5, w, 0.5});
    // With 375 of width each button is 118 wide, and the three start at 10, 128.5 and 247.
    double lowerWidth = std::floor((w - 20) / 3);
    trendsButton_->setFrame({10, 0, lowerWidth, lowerContainerHeight});
    goodsButton_->setFrame({(w - lowerWidth) / 2, 0, lowerWidth, lowerContainerHeight});
    forumButton_->setFrame({w - 10 - lowerWidth, 0, lowerWidth, lowerContainerHeight});
    // The icons are subviews of their buttons, so one formula in button coordinates centres each
    // of them.
    for (auto& icon : icons_) {
        auto size = icon->intrinsicContentSize();
        icon->setFrame({(lowerWidth - size.width) / 2, lowerPartTopMargin, size.width, size.height});
    }
    if (forumDot_)
        forumDot_->setFrame({lowerWidth / 2 + 15 - 5, lowerPartTopMargin, 10, 10});
}

// Without totals the header shows the counts of a default-made ATMyTotalModel, while totalModel_
// itself stays empty.
void XQMyHeaderView::fillModel(const std::optional<ATMyTotalModel>& total)
{
    totalModel_ = total;
    ATMyTotalModel t = total.value_or(ATMyTotalModel{});
    followLabel_->setText(std::to_string(t.followNum));
    fansLabel_->setText(std::to_string(t.fansNum));
    tagLabel_->setText(std::to_string(t.clockInNum));
    likeLabel_->setText(std::to_string(t.favNum));
    trendsButton_->setTitle("动态 " + std::to_string(t.trendsNum), kit::ControlState::normal);
    goodsButton_->setTitle("物品 " + std::to_string(t.goodsNum), kit::ControlState::normal);
    forumButton_->setTitle("话题 " + std::to_string(t.forumNum), kit::ControlState::normal);
    // The number labels take their height from their text, so they are measured again.
    setNeedsLayout();
}

// The delegate is held weakly; once it is gone, a tap has no effect.
void XQMyHeaderView::buttonTaped(uint64_t tag)
{
    if (auto d = delegate.lock())
        d->headerButtonTaped(tag);
}
