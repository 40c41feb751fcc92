/*
 * Shows one review of a goods item and passes its delete, reply and avatar actions to a delegate.
 * setup creates the remaining views and then calls setupConstraints, which pulls in those made on
 * first use by their getters. Filling has two levels: fillModelForHeight sets the texts and the
 * delete button, and fillModel adds the avatar, the stars and the model that deletion needs.
 * Delegate and model are both held weakly, so the list must keep them alive, and an action whose
 * target is gone does nothing.
 */
#include "View/Goods/XQGoodsReplyCell.h"

#include <charconv>

#include "View/Goods/XQStarBarView.h"
#include "core/KQUserManager.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {
constexpr kit::Color kReviewContentColor = kit::Color::fromHex(0x14151A);
constexpr double kReviewAvatarSide = 45;
constexpr double kReviewStarScale = 0.8;

double reviewScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The logged-in member's id as a number; none for a guest or an id that is not decimal.
std::optional<int64_t> reviewerLoginId()
{
    // The login check comes first, so an id still stored for a logged-out user is not used.
    auto& users = KQUserManager::sharedInstance();
    if (!users.isLogin())
        return std::nullopt;
    const std::string text = users.loginUserId();
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole string has to be one number that fits 64 bits. "42" gives 42, while "42a" stops
    // early, an empty string has no digits and an overlong number is out of range, and those three
    // give no id.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}
} // namespace

std::shared_ptr<XQGoodsReplyCell> XQGoodsReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier)
{
    return kit::create<XQGoodsReplyCell>(style, std::move(reuseIdentifier));
}

XQGoodsReplyCell::XQGoodsReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<XQUserAvatorView> XQGoodsReplyCell::headerImageView()
{
    if (!headerImageView_) {
        headerImageView_ = XQUserAvatorView::create();
        headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
        // shared_from_this needs a shared_ptr that already owns the cell, so this getter must not
        // be called from the constructor, where it would throw.
        headerImageView_->setDelegate(std::dynamic_pointer_cast<XQUserAvatorViewDelegate>(shared_from_this()));
    }
    return headerImageView_;
}

std::shared_ptr<kit::Label> XQGoodsReplyCell::timeLabel()
{
    if (!timeLabel_) {
        timeLabel_ = kit::Label::create();
        timeLabel_->setFont(XQTheme::fontRegular(12));
        timeLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return timeLabel_;
}

std::shared_ptr<kit::Button> XQGoodsReplyCell::delButton()
{
    if (!delButton_) {
        delButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        delButton_->setTitle("删除", kit::ControlState::normal);
        delButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
        delButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
        // The cell owns the button and the button owns its action, so a strong pointer in the
        // action would keep the cell alive for good. The reply button is wired weakly for the same
        // reason.
        std::weak_ptr<kit::View> weak = weak_from_this();
        delButton_->addTarget(kit::weakAction(weak, &XQGoodsReplyCell::delScore), kit::ControlEvents::touchUpInside);
    }
    return delButton_;
}

std::shared_ptr<XQEnlargeEdgeButton> XQGoodsReplyCell::commentNumButton()
{
    if (!commentNumButton_) {
        commentNumButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        commentNumButton_->setImage(kit::Image::named("20_icon_reply"), kit::ControlState::normal);
        commentNumButton_->setEnlargeEdge(20);
        std::weak_ptr<kit::View> weak = weak_from_this();
        commentNumButton_->addTarget(kit::weakAction(weak, &XQGoodsReplyCell::buttonTaped),
                                     kit::ControlEvents::touchUpInside);
    }
    return commentNumButton_;
}

std::shared_ptr<kit::Label> XQGoodsReplyCell::commentNumLabel()
{
    if (!commentNumLabel_) {
        commentNumLabel_ = kit::Label::create();
        commentNumLabel_->setFont(XQTheme::fontRegular(12));
        commentNumLabel_->setTextColor(XQTheme::lightGrayText);
        commentNumLabel_->setBackgroundColor(kit::Color::whiteColor());
        commentNumLabel_->setClipsToBounds(true);
    }
    return commentNumLabel_;
}

void XQGoodsReplyCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    userNameLabel_ = kit::Label::create();
    userNameLabel_->setFont(XQTheme::fontRegular(16));
    userNameLabel_->setTextColor(XQTheme::lightGrayText);
    userNameLabel_->setNumberOfLines(1);
    starView_ = XQStarBarView::init();
    starView_->setTransform(kit::AffineTransform::makeScale(kReviewStarScale, kReviewStarScale));
    starView_->setUserInteractionEnabled(false);
    contentLabel_ = kit::Label::create();
    contentLabel_->setFont(XQTheme::fontRegular(16));
    contentLabel_->setTextColor(kReviewContentColor);
    // Zero removes the line limit, so the label grows with the review and the row grows with it.
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(kit::LineBreakMode::byWordWrapping);
    // The 82 pt are 15 before the avatar, 45 for it, 7 after it and 15 at the right: a 375 pt
    // screen leaves 293 pt, from x 67 to 360. The label's width constraint uses the same figure;
    // if the two differed, the text would be measured at one width and drawn at another.
    contentLabel_->setPreferredMaxLayoutWidth(reviewScreenWidth() - 82);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    // Has to stay last: setupConstraints uses userNameLabel_, starView_, contentLabel_ and line_
    // directly, and these have no getter that would create them on demand.
    setupConstraints();
}

// Constrains one vertical chain that determines the row's height: name, stars, review text, reply
// count, reply button, divider. The avatar, time and delete button hang beside the chain and do
// not add to it. The views are added to the content view before any constraint refers to them.
void XQGoodsReplyCell::setupConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView(), userNameLabel_, starView_, contentLabel_, timeLabel(), delButton(), commentNumLabel(),
             commentNumButton(), line_})
        cv->addSubview(view);
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView());
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kReviewAvatarSide);
        make.height().equalTo(kReviewAvatarSide);
        make.left().equalTo(cv).offset(15);
        make.top().equalTo(cv).offset(10);
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(7);
        make.top().equalTo(kit::topAnchor(avatar));
    });
    kit::makeConstraints(starView_, [&](kit::ConstraintMaker& make) {
        // The bar is drawn at 0.8 about its centre: 10 pt to the left it starts under the name.
        make.left().equalTo(kit::leftAnchor(userNameLabel_)).offset(-10);
        make.top().equalTo(kit::bottomAnchor(userNameLabel_));
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(7);
        make.width().equalTo(reviewScreenWidth() - 82);
        make.top().equalTo(kit::bottomAnchor(starView_)).offset(1);
    });
    kit::makeConstraints(timeLabel(), [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::centerYAnchor(userNameLabel_));
        make.right().equalTo(cv).offset(-15);
    });
    kit::makeConstraints(delButton(), [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::centerYAnchor(starView_));
        make.right().equalTo(cv).offset(-12);
    });
    // The count is fixed at its right edge, in line with the time above, and grows leftwards with
    // its text. The reply icon is attached to its left edge and so moves along when the text gets
    // longer.
    kit::makeConstraints(commentNumLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::rightAnchor(timeLabel()));
        make.top().equalTo(kit::bottomAnchor(contentLabel_)).offset(6);
    });
    auto replyButton = std::static_pointer_cast<kit::View>(commentNumButton());
    kit::makeConstraints(replyButton, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(commentNumLabel())).offset(-5);
        make.centerY().equalTo(kit::centerYAnchor(commentNumLabel())).offset(1);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(reviewScreenWidth());
        make.height().equalTo(0.5);
        make.left().equalTo(cv).offset(15);
        // This and the bottom constraint below close the chain. Without both, the content view's
        // height would no longer follow the length of the review.
        make.top().equalTo(kit::bottomAnchor(replyButton)).offset(10);
        make.bottom().equalTo(cv);
    });
}

// Fills the cell for display. An object of another type is refused before anything is touched, so
// the cell keeps its previous review and model together.
void XQGoodsReplyCell::fillModel(const kit::Object& object)
{
    auto score = object.as<ATScoreModel>();
    if (!score)
        return;
    // Remembered for delScore. Because the pointer is weak, the cell does not prolong the life of
    // a review that the list has dropped.
    model_ = score;
    headerImageView()->fillModel(kReviewAvatarSide, 1, score->userInfo);
    starView_->updateStarValue(score->score / 10);
    // The texts go through the same code that is used for measuring, so a measured height fits
    // what is displayed.
    fillModelForHeight(object);
}

// Sets the parts whose text can change the row's height, and skips the avatar and the stars, whose
// content is not needed for that. It does not touch model_, so a cell filled only this way has no
// review to delete.
void XQGoodsReplyCell::fillModelForHeight(const kit::Object& object)
{
    auto score = object.as<ATScoreModel>();
    if (!score)
        return;
    userNameLabel_->setText(score->userInfo.userName);
    contentLabel_->setText(score->content);
    timeLabel()->setText(score->formatTime);
    // Without a writer or a logged-in member only the review's own flag decides.
    auto me = reviewerLoginId();
    // A writer id of 0 counts as unknown and matches nobody, not even a login id that parses to 0.
    // Member 42 is the writer only of a review whose user id is 42.
    const bool isWriter = me && score->userInfo.userId != 0 && *me == score->userInfo.userId;
    // Either condition is enough to show the button: the member wrote the review, or its isDel is
    // 1 or more. Another member's review with isDel 0 hides it. Visibility is set on each fill, so
    // a reused cell does not keep the previous review's button.
    delButton()->setHidden(!(isWriter || score->isDel >= 1));
    // With no replies the label shows the word for commenting instead of a zero; three replies
    // show "3".
    commentNumLabel()->setText(score->replyNum == 0 ? std::string("评论") : std::to_string(score->replyNum));
}

// Locking both pointers up front keeps the delegate and the review alive during the call. The cell
// removes nothing itself and stays as it is until it is filled again.
void XQGoodsReplyCell::delScore()
{
    auto owner = delegate_.lock();
    auto score = model_.lock();
    if (owner && score)
        owner->deleteScore(score);
}

// Hands over the cell and not the review, so the delegate has to work out for itself which review
// the reply belongs to.
void XQGoodsReplyCell::buttonTaped()
{
    if (auto owner = delegate_.lock())
        owner->replyTaped(*this);
}

// Forwards the user it is given and not the one in model_, so it works even when the stored review
// is gone.
void XQGoodsReplyCell::enterMyPage(const ATUsersModel& userInfo)
{
    if (auto owner = delegate_.lock())
        owner->enterMyPage(userInfo);
}
