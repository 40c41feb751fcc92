/*
 * Draws the follow states on a button. In the base class updateFollow picks a title, colour and
 * picture for the state, in the standard or the member-page look according to the style, and the
 * border takes the title's colour. The simple variant replaces updateFollow with a look of its own
 * and also switches touches on and off. Showing the spinner takes the icon away and hiding it
 * doesn't restore it, so an updateFollow has to come afterwards.
 */
#include "ui/XQFollowButtonView.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

constexpr kit::Color kFollowColor = XQTheme::theme;
constexpr kit::Color kFollowedColor = XQTheme::lightGrayText;
constexpr kit::Color kMemberPageFollowedColor = XQTheme::red;

struct StateLook {
    const char* title;
    kit::Color color;
    const char* image;
};

// States other than 1 and 2 get the not-followed look. The leading space in the titles keeps the
// text off the icon beside it.
StateLook standardLook(int32_t state)
{
    if (state == 1)
        return {" 已关注", kFollowedColor, "follow_del"};
    if (state == 2)
        return {" 已互粉", kFollowedColor, "follow_each"};
    return {" 加关注", kFollowColor, "follow_add"};
}

// The titles have no leading space here, because the icon stands above the text.
StateLook memberPageLook(int32_t state)
{
    if (state == 1)
        return {"已关注", kMemberPageFollowedColor, "22_forum_follow"};
    if (state == 2)
        return {"已互粉", kMemberPageFollowedColor, "226fllowEach"};
    return {"加关注", kFollowColor, "22_forum_unfollow"};
}

} // namespace

std::shared_ptr<XQFollowButtonView> XQFollowButtonView::create()
{
    return kit::create<XQFollowButtonView>();
}

XQFollowButtonView::XQFollowButtonView() = default;

void XQFollowButtonView::setup()
{
    kit::Button::setup();
    titleLabel()->setFont(kit::Font::systemFont(12));
    setClipsToBounds(true);
    layer().setCornerRadius(4);
    layer().setBorderWidth(1);
    layer().setBorderColor(kFollowColor);
}

void XQFollowButtonView::updateFollow(int32_t state)
{
    isFollow = state;
    if (style_ == 1)
        updateMemberPage(state);
    else
        updateStandard(state);
}

void XQFollowButtonView::updateStandard(int32_t state)
{
    StateLook look = standardLook(state);
    setTitle(std::string(look.title), kit::ControlState::normal);
    setTitleColor(look.color, kit::ControlState::normal);
    layer().setBorderColor(look.color);
    setImage(kit::Image::named(look.image), kit::ControlState::normal);
}

void XQFollowButtonView::updateMemberPage(int32_t state)
{
    StateLook look = memberPageLook(state);
    setTitle(std::string(look.title), kit::ControlState::normal);
    setTitleColor(look.color, kit::ControlState::normal);
    layer().setBorderColor(look.color);
    auto image = kit::Image::named(look.image);
    setImage(image, kit::ControlState::normal);
    // The negative top inset lifts the icon while the title's top inset of 43 pushes the text
    // down, which stacks the two.
    setImageEdgeInsets({-13, 8, 0, 0});
    // The title stands under the icon: it moves left by the icon's width (a fixed 22 cut the first
    // stroke of "已关注" off the button's left edge with the 12-pt icons).
    setTitleEdgeInsets({43, image ? -image->size().width : -22, 0, 0});
}

void XQFollowButtonView::showActivityIndicatorView()
{
    // The member-page look keeps its icon, and with no spinner made, hideActivityIndicatorView has
    // nothing to stop.
    if (style_ == 1)
        return;
    setImage(kit::Image::named("follow_kong"), kit::ControlState::normal);
    // A stopped spinner only hides itself; the one shown before goes before a new one comes.
    if (activityIndicatorView)
        activityIndicatorView->removeFromSuperview();
    activityIndicatorView = kit::ActivityIndicatorView::create(kit::ActivityIndicatorView::Style::gray);
    kit::Rect frame = bounds();
    // The frame keeps the button's size but starts 20 points further left, which moves the spinner
    // towards the icon: on a button 70 wide its centre is at 15 instead of 35.
    frame.origin.x = -20;
    activityIndicatorView->setFrame(frame);
    activityIndicatorView->setUserInteractionEnabled(true);
    addSubview(activityIndicatorView);
    activityIndicatorView->startAnimating();
}

void XQFollowButtonView::hideActivityIndicatorView()
{
    if (activityIndicatorView)
        activityIndicatorView->stopAnimating();
}

std::shared_ptr<XQSimpleFollowButtonView> XQSimpleFollowButtonView::create()
{
    return kit::create<XQSimpleFollowButtonView>();
}

XQSimpleFollowButtonView::XQSimpleFollowButtonView() = default;

void XQSimpleFollowButtonView::setup()
{
    // Has to run first: the lines below undo its clipping and border, and a later call would bring
    // the outline back.
    XQFollowButtonView::setup();
    titleLabel()->setFont(kit::Font::systemFont(12));
    setContentHorizontalAlignment(kit::ContentHorizontalAlignment::right);
    setClipsToBounds(false);
    layer().setBorderWidth(0);
    setBackgroundColor(kit::Color::whiteColor());
}

void XQSimpleFollowButtonView::updateFollow(int32_t state)
{
    // The base method isn't called, so its isFollow has to be set here as well.
    isFollowed = state;
    isFollow = state;
    if (state != 1 && state != 2) {
        // Touches are switched on again because the same button may have shown a followed member
        // before.
        setUserInteractionEnabled(true);
        setTitle(std::string("关注"), kit::ControlState::normal);
        setTitleColor(kFollowColor, kit::ControlState::normal);
        setImage(kit::Image::named("follow_add"), kit::ControlState::normal);
        setImageEdgeInsets({0, -5, 0, 0});
        return;
    }
    // A followed button takes no taps, so no unfollow starts from this variant.
    setUserInteractionEnabled(false);
    setTitle(std::string(""), kit::ControlState::normal);
    setTitleColor(kFollowedColor, kit::ControlState::normal);
    setImage(kit::Image::named("follow_del"), kit::ControlState::normal);
    // The negative right inset moves the icon to the right. Clipping is off in setup, so it isn't
    // cut if it passes the edge.
    setImageEdgeInsets({0, 0, 0, -20});
}
