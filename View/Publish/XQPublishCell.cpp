/*
 * Shows one upload as a fixed-height row whose overlapping controls are shown or hidden by state.
 * setup creates the views from the width given at construction and then enters the sending state,
 * as setState and setProgress need those views to exist. Button taps run member functions that
 * pass the row itself to the delegate, so a screen with several rows can tell them apart. pop and
 * hide swap the share strip and its close button without changing state_.
 */
#include "View/Publish/XQPublishCell.h"

#include <algorithm>

#include "core/KQUserManager.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTagImageModel.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kPublishHeaderSide = 38;
// Centres the thumbnail vertically: (70 - 38) / 2 = 16.
constexpr double kPublishHeaderY = (XQPublishCell::kHeight - kPublishHeaderSide) / 2;
// The share icons from the right edge leftwards; read from the left they are WeChat, Moments,
// Weibo and QQ.
constexpr const char* kPublishShareIcons[] = {"share_qq1_highlight", "share_weibo1_highlight", "share_memont_highlight",
                                              "share_weixin1_highlight"};

} // namespace

std::shared_ptr<XQPublishCell> XQPublishCell::initWithTagImage(
    const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    std::shared_ptr<kit::Image> cover;
    // An empty list and a null first entry both leave the cover null, which makes setup show the
    // avatar.
    if (!models.empty() && models.front())
        cover = models.front()->image;
    return kit::create<XQPublishCell>(kit::Screen::mainScreen().bounds().size.width, cover);
}

XQPublishCell::XQPublishCell(double width, std::shared_ptr<kit::Image> cover)
    : kit::View({0, 0, width, kHeight}), coverImg_(std::move(cover))
{}

// A null image gives a button without a picture, as the share strip needs. The action is a member
// pointer, so one handler serves every button.
std::shared_ptr<kit::Button> XQPublishCell::makeButton(const char* image, kit::Rect frame,
                                                       void (XQPublishCell::*action)())
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setFrame(frame);
    if (image)
        button->setImage(kit::Image::named(image), kit::ControlState::normal);
    std::weak_ptr<kit::View> weak = weak_from_this();
    button->addTarget(
        [weak, action] {
            // The locked pointer keeps the row alive until the action returns, even if the
            // delegate drops the row during the call.
            if (auto cell = std::static_pointer_cast<XQPublishCell>(weak.lock()))
                ((*cell).*action)();
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

void XQPublishCell::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    // Frames are computed once from this width and no layout override adjusts them, so a later
    // change of width would leave them as they are.
    const double w = frame().size.width;
    const double midY = kHeight / 2;

    headerImageView_ = kit::ImageView::create({10, kPublishHeaderY, kPublishHeaderSide, kPublishHeaderSide});
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill lets a picture that is not square spill over the frame; clipping cuts it to the
    // square.
    headerImageView_->setClipsToBounds(true);
    if (coverImg_) {
        headerImageView_->setImage(coverImg_);
    } else {
        auto user = KQUserManager::sharedInstance().loginUser();
        KQUtil::loadImage(headerImageView_,
                          user ? KQUtil::matchUrl(user->icon, {kPublishHeaderSide, kPublishHeaderSide}) : "",
                          kit::Image::named("icon_header"));
    }
    const double titleX = 10 + kPublishHeaderSide + 15;
    titleLabel_ = kit::Label::create({titleX, kPublishHeaderY, w - titleX - 100, kPublishHeaderSide});
    titleLabel_->setFont(kit::Font::systemFont(16));
    titleLabel_->setTextColor(XQTheme::lightGrayText);
    titleLabel_->setText("正在发送..");

    // For a width of 375, delete sits at x 340 and retry at 285. The success mark shares the place
    // of delete, which works because no state shows both.
    deleteButton_ = makeButton("icon_rubbish", {w - 15 - 20, midY - 10, 20, 20}, &XQPublishCell::deleteButtonTaped);
    refreshButton_ = makeButton("trends_refresh", {w - 15 - 20 - 35 - 20, midY - 10, 20, 20},
                                &XQPublishCell::refreshButtonTaped);
    successMarkView_ = kit::ImageView::createWithImage(kit::Image::named("icon_success"));
    successMarkView_->setFrame({w - 15 - 20, midY - 10, 20, 20});
    separatorLine_ = kit::View::create({0, kHeight - 0.5, w, 0.5});
    separatorLine_->setBackgroundColor(XQTheme::line);
    progressView_ = kit::View::create({0, kHeight - 2, 0, 2});
    progressView_->setBackgroundColor(XQTheme::theme);

    const double shareX = 10 + kPublishHeaderSide;
    const double shareWidth = w - 10 - shareX;
    shareButton_ = makeButton(nullptr, {shareX, midY - 25, shareWidth, 50}, &XQPublishCell::pop);
    shareButton_->setBackgroundColor(kit::Color::clearColor());
    // Icons are placed from the right in steps of 25. For a row of 375 the strip is 317 wide, so
    // they land at 292, 267, 242 and 217. They take no touches, which leaves the tap to the strip.
    double x = shareWidth - 5 - 20;
    for (const char* name : kPublishShareIcons) {
        auto icon = kit::ImageView::createWithImage(kit::Image::named(name));
        icon->setFrame({x, 15, 20, 20});
        icon->setUserInteractionEnabled(false);
        shareButton_->addSubview(icon);
        x -= 20 + 5;
    }
    hideShareButton_ = makeButton("icon_close", {w - 10 - 50, kPublishHeaderY, 50, 50}, &XQPublishCell::hide);

    // The order is also the stacking order: the share strip overlaps the title and the right-hand
    // controls, so it and its close button come last.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, titleLabel_, refreshButton_, deleteButton_, successMarkView_, separatorLine_,
             progressView_, shareButton_, hideShareButton_})
        addSubview(view);
    // Hidden here because the sending state does not touch these two.
    shareButton_->setHidden(true);
    hideShareButton_->setHidden(true);
    setState(sending);
}

void XQPublishCell::setState(uint32_t state)
{
    // Stored before the range test, so state() returns a value above 3 while the row keeps its
    // look.
    state_ = state;
    if (state > share)
        return;
    // A nonzero flag keeps the share strip hidden and turns off touches for the share state; any
    // other state from 0 to 2 turns them on again.
    const bool review = XQDefaultModel::sharedInstance().appStoreVerify() != 0;
    refreshButton_->setHidden(state != failed);
    deleteButton_->setHidden(state != failed);
    successMarkView_->setHidden(state != sent);
    progressView_->setHidden(state != sending);
    setUserInteractionEnabled(!(state == share && review));
    switch (state) {
    case sending:
        titleLabel_->setText("正在发送..");
        // Empties the bar, so a retry does not start from the fraction reached before.
        setProgress(0);
        break;
    case failed:
        shareButton_->setHidden(true);
        // The message is read at this moment, so setErrorMsg has to come before setState(failed).
        titleLabel_->setText(errorMsg_.empty() ? "发送失败" : errorMsg_);
        break;
    case sent: titleLabel_->setText("发送成功"); break;
    case share:
        shareButton_->setHidden(review);
        hideShareButton_->setHidden(true);
        titleLabel_->setText("一键投Kiv");
        break;
    default: break;
    }
}

void XQPublishCell::setProgress(double fraction)
{
    // Out-of-range fractions are clamped, so the bar stays within the row; 0.4 of a 375-point row
    // gives 150.
    progress_ = std::clamp(fraction, 0.0, 1.0);
    kit::Rect f = progressView_->frame();
    progressView_->setFrame({0, f.origin.y, frame().size.width * progress_, f.size.height});
}

void XQPublishCell::recordAction(const char* value) const
{
    XQAnalytics::recordEventValue(fromTopic_ ? "topicPage" : "trendsHome", value);
}

void XQPublishCell::refreshButtonTaped()
{
    recordAction("statusBarRetransmit");
    // Set before the delegate is called, so a state it sets while restarting the upload is not
    // overwritten.
    setState(sending);
    if (auto owner = delegate_.lock())
        owner->refresh(*this);
}

void XQPublishCell::deleteButtonTaped()
{
    recordAction("statusBarAbandon");
    if (auto owner = delegate_.lock())
        owner->deleteCell(*this);
}

void XQPublishCell::pop()
{
    if (auto owner = delegate_.lock())
        owner->publishCellPopShareView(*this);
    hideShareButton_->setHidden(false);
    shareButton_->setHidden(true);
}

void XQPublishCell::hide()
{
    hideShareButton_->setHidden(true);
    shareButton_->setHidden(false);
}
