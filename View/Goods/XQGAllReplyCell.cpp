/*
 * Shows a review in the goods feed: author, stars, text, time and a reply button with its count.
 * setup places the views in one vertical chain, so the row's height follows from the text.
 * fillModel completes a visible row, and fillModelForHeight, which it calls, sets just the texts
 * and can be used alone for measuring. Taps go to the base's delegate, the avatar's through the
 * base class and the reply button's through buttonTaped.
 */
#include "View/Goods/XQGAllReplyCell.h"

#include "Util/VexorConstants.h"
#include "View/Goods/XQStarBarView.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {
// Used for the avatar's constraints and for the size its picture is requested in, so the two stay
// equal.
constexpr double kReviewRowAvatar = 45;
constexpr double kReviewRowStarScale = 0.8;
} // namespace

std::shared_ptr<XQGAllReplyCell> XQGAllReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQGAllReplyCell>(style, std::move(reuseIdentifier));
}

XQGAllReplyCell::XQGAllReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQGAllBaseCell(style, std::move(reuseIdentifier))
{
}

// Made on first read, which setupConstraints does, so the fill methods find the view already
// placed in the row.
const std::shared_ptr<XQStarBarView>& XQGAllReplyCell::starView()
{
    if (!starView_)
        starView_ = XQStarBarView::init();
    return starView_;
}

const std::shared_ptr<XQEnlargeEdgeButton>& XQGAllReplyCell::commentNumButton()
{
    if (!commentNumButton_) {
        commentNumButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        commentNumButton_->setImage(kit::Image::named("20_icon_reply"), kit::ControlState::normal);
        commentNumButton_->setEnlargeEdge(20);
        // The cell owns the button and the button keeps the action, so the action must not own the
        // cell. A tap after the cell is gone does nothing.
        std::weak_ptr<kit::View> weak = weak_from_this();
        commentNumButton_->addTarget(kit::weakAction(weak, &XQGAllReplyCell::buttonTaped),
                                     kit::ControlEvents::touchUpInside);
    }
    return commentNumButton_;
}

const std::shared_ptr<kit::Label>& XQGAllReplyCell::commentNumLabel()
{
    if (!commentNumLabel_) {
        commentNumLabel_ = kit::Label::create();
        commentNumLabel_->setFont(kit::Font::systemFont(13));
        commentNumLabel_->setTextColor(XQTheme::lightGrayText);
        commentNumLabel_->setBackgroundColor(kit::Color::whiteColor());
        commentNumLabel_->setClipsToBounds(true);
    }
    return commentNumLabel_;
}

void XQGAllReplyCell::setup()
{
    XQGAllBaseCell::setup();
    // Reading the accessors creates the subviews, so nothing has to be made beforehand. Their tap
    // handlers take weak pointers to the cell, which is why this belongs in setup and not in the
    // constructor.
    setupConstraints();
}

void XQGAllReplyCell::setupConstraints()
{
    // The base version is not called: it pins the separator to the bottom alone, while here its
    // top must also hang on the reply button to close the chain that gives the height.
    auto cv = contentView();
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView());
    auto stars = std::static_pointer_cast<kit::View>(starView());
    auto reply = std::static_pointer_cast<kit::View>(commentNumButton());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             avatar, userNameLabel(), stars, contentLabel(), commentNumLabel(), reply, timeLabel()})
        cv->addSubview(view);
    kit::updateConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kReviewRowAvatar);
        make.height().equalTo(kReviewRowAvatar);
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(cv).offset(10);
    });
    kit::updateConstraints(userNameLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
        make.top().equalTo(kit::topAnchor(avatar));
    });
    // The stars show a given score here and are not for rating, so touches are turned off.
    stars->setUserInteractionEnabled(false);
    // Scaling changes the drawing and not the layout. A view 100 pt wide is drawn 80 wide, 10 pt
    // in from either side, so a new scale needs a new left offset below.
    stars->setTransform(kit::AffineTransform::makeScale(kReviewRowStarScale, kReviewRowStarScale));
    kit::updateConstraints(stars, [&](kit::ConstraintMaker& make) {
        // Drawn at 0.8 about its centre: 10 pt to the left the visible stars start under the name.
        make.left().equalTo(kit::leftAnchor(userNameLabel())).offset(-10);
        make.top().equalTo(kit::bottomAnchor(userNameLabel()));
    });
    kit::updateConstraints(contentLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel()));
        make.right().equalTo(cv).offset(-10);
        // Starts at 10 + 45 + 5 = 60 from the top, so the text lies below the avatar and takes the
        // row's width less 10 pt on either side.
        make.top().equalTo(kit::bottomAnchor(avatar)).offset(5);
    });
    kit::updateConstraints(timeLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv).offset(-10);
        make.top().equalTo(kit::topAnchor(userNameLabel()));
    });
    kit::updateConstraints(reply, [&](kit::ConstraintMaker& make) {
        // Stands 40 pt in to leave room for the count, which starts 5 pt to its right and so has
        // 35 pt up to the edge.
        make.right().equalTo(cv).offset(-40);
        make.top().equalTo(kit::bottomAnchor(contentLabel())).offset(6);
    });
    kit::updateConstraints(commentNumLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(reply)).offset(5);
        make.centerY().equalTo(kit::centerYAnchor(reply)).offset(-1);
    });
    cv->addSubview(line());
    kit::updateConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(cv).offset(10);
        // Closes the chain: 60 above the text, 6 below it, then the button, 10 and the line's 0.5.
        // A 40 pt text and a 20 pt button give 60 + 40 + 6 + 20 + 10 + 0.5 = 136.5. Without both
        // this top and the bottom below, the contents would not set the height.
        make.top().equalTo(kit::bottomAnchor(reply)).offset(10);
        make.bottom().equalTo(cv);
        make.width().equalTo(kScreenSize().width - 10);
        make.height().equalTo(0.5);
    });
}

void XQGAllReplyCell::fillModel(const kit::Object& object)
{
    auto score = object.as<ATScoreModel>();
    // Another kind of object leaves the row as it was, including the author that a tap on the
    // avatar opens.
    if (!score)
        return;
    KQUtil::loadImage(headerImageView(), KQUtil::matchUrl(score->userInfo.icon, {kReviewRowAvatar, kReviewRowAvatar}));
    fillModelForHeight(object);
    // The record holds ten times the value the star bar is given: 80 becomes 8.
    starView()->updateStarValue(score->score / 10);
    // Points at the author inside the review but shares the review's ownership. The base keeps it
    // weakly, so the author can be opened as long as the review lives, and the row does not
    // prolong that life.
    setUserInfo(std::shared_ptr<ATUsersModel>(score, &score->userInfo));
}

// Leaves out the picture, the stars and the author link, whose places do not depend on the record,
// so measuring starts no picture load. A new text that can change the height belongs here, or
// measured and shown rows would differ.
void XQGAllReplyCell::fillModelForHeight(const kit::Object& object)
{
    auto score = object.as<ATScoreModel>();
    if (!score)
        return;
    userNameLabel()->setText(score->userInfo.userName);
    contentLabel()->setText(score->content);
    timeLabel()->setText(score->formatTime);
    // With no replies the label shows a word inviting a comment in place of "0"; 3 replies show
    // "3".
    commentNumLabel()->setText(score->replyNum == 0 ? std::string("评论") : std::to_string(score->replyNum));
}

// Hands over the row itself and not the review, so the owner has to work out which record the row
// is showing.
void XQGAllReplyCell::buttonTaped()
{
    if (auto owner = delegate().lock())
        owner->replyTaped(*this);
}
