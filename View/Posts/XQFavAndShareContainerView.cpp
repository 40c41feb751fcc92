/*
 * Builds five bar buttons plus a second like control that the host places, and turns their taps
 * into delegate calls. setup creates all six before calling setFavState and setCommentNum, because
 * those write straight to the buttons. Tap handlers look the delegate up at tap time, so one set
 * after creation is still reached. Both like controls get the same count and selected state from
 * setFavState, while ajustFavPostion picks the visible one and, through favOutside_, moves the
 * comment button at the next layout.
 */
#include "View/Posts/XQFavAndShareContainerView.h"

#include <string>

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace {

// Used here for the corner radius alone: 33 / 2 = 16.5 gives fully round ends if the host frames
// favOutsideView 33 points high, as nothing in this class sets that frame.
constexpr double kFavOutsideHeight = 33;

std::shared_ptr<kit::Button> favShareBarButton(const char* image)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named(image), kit::ControlState::normal);
    button->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(12));
    button->setTitleEdgeInsets({0, 6, 0, 0});
    return button;
}

} // namespace

std::shared_ptr<XQFavAndShareContainerView> XQFavAndShareContainerView::create()
{
    return kit::create<XQFavAndShareContainerView>();
}

XQFavAndShareContainerView::XQFavAndShareContainerView() : kit::View(kit::Rect{}) {}

void XQFavAndShareContainerView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    // The bar owns the buttons and they hold their handlers, so a strong pointer to the bar inside
    // a handler would form a cycle and keep both alive.
    std::weak_ptr<View> weak = weak_from_this();
    // Yields null when the bar or its delegate is gone, so each handler needs a single test before
    // it calls out.
    auto owner = [weak]() -> std::shared_ptr<XQFavAndShareContainerViewDelegate> {
        auto bar = std::static_pointer_cast<XQFavAndShareContainerView>(weak.lock());
        return bar ? bar->delegate_.lock() : nullptr;
    };
    favButton_ = favShareBarButton("231_fav_un");
    favButton_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    // Weak for the same reason: the handler is stored in the very button it refers to.
    std::weak_ptr<kit::Button> fav = favButton_;
    favButton_->addTarget(
        [owner, fav] {
            auto button = fav.lock();
            if (!button)
                return;
            // The flip comes before the call because the delegate reads the new state from the
            // button. The count stays as it is until setFavState is called.
            button->setSelected(!button->isSelected());
            if (auto d = owner())
                d->favAndShareContainerViewTapedFav(*button);
        },
        kit::ControlEvents::touchUpInside);
    favOutsideView_ = favShareBarButton("231_fav_un");
    favOutsideView_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    favOutsideView_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    favOutsideView_->setBackgroundColor(kit::Color{0, 0, 0, 0.35});
    favOutsideView_->layer().setCornerRadius(kFavOutsideHeight / 2);
    // Matches favOutside_, which starts as false; ajustFavPostion changes the two together.
    favOutsideView_->setHidden(true);
    std::weak_ptr<kit::Button> outside = favOutsideView_;
    favOutsideView_->addTarget(
        [owner, outside] {
            auto button = outside.lock();
            if (!button)
                return;
            button->setSelected(!button->isSelected());
            if (auto d = owner())
                d->favAndShareContainerViewTapedFav(*button);
        },
        kit::ControlEvents::touchUpInside);
    commentButton_ = favShareBarButton("20_icon_reply");
    commentButton_->addTarget(
        [owner] {
            if (auto d = owner())
                d->favAndShareContainerViewTapedComment();
        },
        kit::ControlEvents::touchUpInside);
    wechatMomentButton_ = favShareBarButton("share_moment_gray");
    wechatMomentButton_->addTarget(
        [owner] {
            if (auto d = owner())
                d->favAndShareContainerViewTapedWechatMoment();
        },
        kit::ControlEvents::touchUpInside);
    weiboButton_ = favShareBarButton("share_weibo_gray2");
    weiboButton_->addTarget(
        [owner] {
            if (auto d = owner())
                d->favAndShareContainerViewTapedWeibo();
        },
        kit::ControlEvents::touchUpInside);
    moreButton_ = favShareBarButton("share_more_gray");
    moreButton_->addTarget(
        [owner] {
            if (auto d = owner())
                d->favAndShareContainerViewTapedMore();
        },
        kit::ControlEvents::touchUpInside);
    // favOutsideView_ is left out because the host adds it to a view of its own.
    for (const auto& button : {favButton_, commentButton_, wechatMomentButton_, weiboButton_, moreButton_})
        addSubview(button);
    setFavState(0, false);
    setCommentNum(0);
}

void XQFavAndShareContainerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Rect b = bounds();
    double h = b.size.height;
    favButton_->setFrame({0, 0, 80, h});
    // With the like button shown, the comment button starts at 90, which is its 80 points plus a
    // gap of 10; with it hidden, the comment button takes over the left edge.
    commentButton_->setFrame({favOutside_ ? 0.0 : 90.0, 0, 80, h});
    // The share buttons are placed back from the right edge in steps of 44 after a margin of 10.
    // For a width of 375, more starts at 321, Weibo at 277 and Moments at 233.
    moreButton_->setFrame({b.size.width - 10 - 44, 0, 44, h});
    weiboButton_->setFrame({b.size.width - 10 - 88, 0, 44, h});
    wechatMomentButton_->setFrame({b.size.width - 10 - 132, 0, 44, h});
}

void XQFavAndShareContainerView::setFavState(int64_t favNum, bool isFav)
{
    setFavState(favNum, isFav, "赞");
}

void XQFavAndShareContainerView::setFavState(int64_t favNum, bool isFav, const std::string& zeroText)
{
    // A negative count is treated like 0 and shows the text instead of a number.
    std::string title = favNum <= 0 ? zeroText : std::to_string(favNum);
    for (const auto& button : {favButton_, favOutsideView_}) {
        button->setSelected(isFav);
        button->setTitle(title, kit::ControlState::normal);
    }
}

// Changes the bar's own like button and leaves favOutsideView_ with the pictures from setup. With
// canClick false a tap neither flips the state nor reaches the delegate.
void XQFavAndShareContainerView::setFavImage(const std::string& normal, const std::string& selected, bool canClick)
{
    favButton_->setImage(kit::Image::named(normal), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named(selected), kit::ControlState::selected);
    favButton_->setUserInteractionEnabled(canClick);
}

void XQFavAndShareContainerView::ajustFavPostion(bool outside)
{
    favOutside_ = outside;
    favButton_->setHidden(outside);
    favOutsideView_->setHidden(!outside);
    // The comment button's x depends on favOutside_, so the frames have to be worked out again.
    setNeedsLayout();
}

void XQFavAndShareContainerView::setCommentNum(int64_t commentNum)
{
    commentButton_->setTitle(commentNum <= 0 ? std::string("评论") : std::to_string(commentNum),
                             kit::ControlState::normal);
}
