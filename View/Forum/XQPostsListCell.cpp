/*
 * Lays out and drives one row of a post list: avatar, name and time, up to three square pictures,
 * the text, a like and share bar, linked goods and up to three reply lines. setup builds the views
 * and a top-to-bottom chain of constraints once, keeping the ones that depend on the content.
 * fillModel keeps the post, fills in what does not affect the height and ends in
 * fillModelForHeight, which sets the text, goods and replies and re-anchors the chain. Measuring
 * and showing thus share one layout path. Taps work on the kept post and go to a weakly held
 * delegate, the like requests or the share service.
 */
#include "View/Forum/XQPostsListCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "Util/VexorConstants.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Base/XQTrendShareService.h"
#include "api/posts/ATPostsDelFavFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace {

// The event name shared by the analytics records here; the second argument tells the action, such
// as "avatar" or "favor".
constexpr const char* kPostsCellEvent = "topicDetail";

// Read while the cell is being built, so the picture side, the wrapping widths and the line widths
// keep the screen width of that moment.
double postsCellScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

kit::LayoutAnchor postsCellAnchor(const std::shared_ptr<kit::View>& view, kit::LayoutAttribute attribute)
{
    return kit::LayoutAnchor(view, attribute);
}

// The callers that keep the result build a single constraint per block, so the front one is the
// one to uninstall later. An empty result gives null, which postsCellRemake treats as nothing
// kept.
std::shared_ptr<kit::BuiltConstraint> postsCellFirst(std::vector<std::shared_ptr<kit::BuiltConstraint>> built)
{
    return built.empty() ? nullptr : built.front();
}

// Replaces a kept constraint by the one `make` builds, unless the kept one was made for the same
// choice (`choice` names the anchor and constant): remaking an equal constraint would only churn
// the layout engine.
void postsCellRemake(std::shared_ptr<kit::BuiltConstraint>& kept, double& keptChoice, double choice,
                     const std::shared_ptr<kit::View>& view, const std::function<void(kit::ConstraintMaker&)>& make)
{
    // `choice` has to change whenever `make` would build something different, otherwise the old
    // constraint stays in force. A null `kept` is built in either case, whatever the remembered
    // choice says.
    if (kept && keptChoice == choice)
        return;
    // The old constraint goes first, so that two rival values for the same edge are never
    // installed together.
    if (kept)
        kept->uninstall();
    kept = postsCellFirst(kit::makeConstraints(view, make));
    keptChoice = choice;
}

// Gives the author and the body of a reply the same colour, so that the two parts differ only in
// the font passed in.
kit::TextAttributes postsCellReplyAttributes(const kit::Font& font)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = XQTheme::black;
    return attributes;
}

} // namespace

std::shared_ptr<XQPostsListCell> XQPostsListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQPostsListCell>(style, std::move(reuseIdentifier));
}

// The 24 points are the two outer margins of 10 and the two gaps of 2 between three pictures. A
// 375 point screen gives 351 / 3 = 117; a 320 point screen gives 98.67, floored to 98 so that the
// three squares never exceed the row.
XQPostsListCell::XQPostsListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier)), width_(std::floor((postsCellScreenWidth() - 24) / 3))
{}

// The base setup runs first, then the views are created and constrained by setupConstraints.
void XQPostsListCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setupConstraints();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

// Creates the views without placing them. It has to run once per cell, before any constraint is
// made: the picture and reply arrays are filled with push_back, so a second run would add three
// more entries to each.
void XQPostsListCell::initProperty()
{
    // The views that report taps receive this as a weak_ptr, so that the cell is not owned by its
    // own subviews.
    auto self = kit::sharedFrom(this);
    const double screenWidth = postsCellScreenWidth();

    headerImageView_ = XQUserAvatorView::create();
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->setDelegate(
        std::weak_ptr<XQUserAvatorViewDelegate>(std::shared_ptr<XQUserAvatorViewDelegate>(self)));

    userNameLabel_ = kit::Label::create();
    userNameLabel_->setFont(XQTheme::fontRegular(14));
    formatTimeLabel_ = kit::Label::create();
    formatTimeLabel_->setFont(XQTheme::fontRegular(14));
    formatTimeLabel_->setTextColor(XQTheme::grayText);

    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setDelegate(
        std::weak_ptr<kit::AttributedLabelDelegate>(std::shared_ptr<kit::AttributedLabelDelegate>(self)));
    kit::TextAttributes link;
    link.foregroundColor = XQTheme::linkText;
    kit::ParagraphStyle linkParagraph;
    // The same line spacing as in bodyText, so that lines holding a link are spaced like the rest
    // of the text.
    linkParagraph.lineSpacing = 4;
    linkParagraph.lineBreakMode = kit::LineBreakMode::byWordWrapping;
    link.paragraphStyle = linkParagraph;
    contentLabel_->setLinkAttributes(link);
    contentLabel_->setFont(XQTheme::fontRegular(17));
    contentLabel_->setTextColor(kit::Color::blackColor());
    // Limits how much a long post can add to the row's height.
    contentLabel_->setNumberOfLines(10);
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setUserInteractionEnabled(true);
    // The wrapping width matches the 10 point margins that setupConstraints puts on both sides of
    // the text. The two have to change together, or the text is measured at a width other than the
    // one it is shown at.
    contentLabel_->setPreferredMaxLayoutWidth(screenWidth - 20);

    for (int i = 0; i < 3; ++i) {
        auto picture = kit::ImageView::create();
        picture->setContentMode(kit::ContentMode::scaleAspectFill);
        // Aspect fill lets a picture that is not square reach beyond its view; clipping keeps it
        // off its neighbours.
        picture->setClipsToBounds(true);
        contentImageArray_.push_back(picture);
    }
    totalLabel_ = kit::Label::create();
    totalLabel_->setTextColor(kit::Color::whiteColor());
    totalLabel_->setTextAlignment(kit::TextAlignment::center);
    totalLabel_->setFont(XQTheme::fontRegular(kIsIPhone6Plus() ? 19.2 : 16));

    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(6, true);
    favAndShareContainerView_ = XQFavAndShareContainerView::create();
    favAndShareContainerView_->setDelegate(
        std::weak_ptr<XQFavAndShareContainerViewDelegate>(std::shared_ptr<XQFavAndShareContainerViewDelegate>(self)));
    midLine_ = kit::View::create();
    midLine_->setBackgroundColor(XQTheme::cellSeparator);
    replyGroupView_ = kit::View::create();
    for (int i = 0; i < 3; ++i) {
        auto label = kit::Label::create();
        label->setFont(XQTheme::fontRegular(14));
        label->setTextColor(XQTheme::grayText);
        label->setPreferredMaxLayoutWidth(screenWidth - 25);
        label->setNumberOfLines(1);
        replyLabelArray_.push_back(label);
    }
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
}

// Builds a vertical chain: avatar, pictures, text, bar, goods, replies, hairline. The links that
// vary with the post are kept in members so that fillModelForHeight can replace them; the others
// hold for the life of the cell. The starting versions describe a row with pictures, goods and
// replies.
void XQPostsListCell::setupConstraints()
{
    using A = kit::LayoutAttribute;
    initProperty();
    auto content = contentView();
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{
             headerImageView_, userNameLabel_, formatTimeLabel_, contentLabel_, contentImageArray_[0],
             contentImageArray_[1], contentImageArray_[2], goodsGroupView_, favAndShareContainerView_, midLine_,
             replyGroupView_, line_})
        content->addSubview(view);
    // The count is a child of the third picture, so it is placed with that picture and disappears
    // when the picture is hidden.
    contentImageArray_[2]->addSubview(totalLabel_);
    for (const auto& label : replyLabelArray_)
        replyGroupView_->addSubview(label);

    const double w = width_;
    const double screenWidth = postsCellScreenWidth();
    std::shared_ptr<kit::View> avatar = headerImageView_;
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
        make.top().equalTo(postsCellAnchor(content, A::top)).offset(10);
        make.size().equalTo(kit::Size{38, 38});
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(avatar, A::right)).offset(8);
        make.top().equalTo(postsCellAnchor(avatar, A::top)).offset(-1);
    });
    kit::makeConstraints(formatTimeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(avatar, A::right)).offset(8);
        make.bottom().equalTo(postsCellAnchor(avatar, A::bottom)).offset(2);
    });
    // Each picture after the first hangs on the right edge of the one before it. With a side of
    // 117 they start at 10, 129 and 248, and the last ends at 365, leaving the 10 point margin on
    // a 375 point screen.
    for (size_t i = 0; i < contentImageArray_.size(); ++i) {
        std::shared_ptr<kit::View> picture = contentImageArray_[i];
        kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
            if (i == 0) {
                make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
                make.top().equalTo(postsCellAnchor(avatar, A::bottom)).offset(10);
            } else {
                make.left().equalTo(postsCellAnchor(contentImageArray_[i - 1], A::right)).offset(2);
                make.top().equalTo(postsCellAnchor(contentImageArray_[0], A::top));
            }
            make.size().equalTo(kit::Size{w, w});
        });
    }
    // The count fills the third picture, its text centred (the picture's side is fixed).
    totalLabel_->setFrame({0, 0, w, w});
    totalLabel_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    std::shared_ptr<kit::View> text = contentLabel_;
    kit::makeConstraints(text, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
        make.right().equalTo(postsCellAnchor(content, A::right)).offset(-10);
    });
    // Installed apart from the side margins so that it alone can be swapped: a post without
    // pictures moves the text up below the avatar.
    contentConstrains_ = postsCellFirst(kit::makeConstraints(text, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(postsCellAnchor(contentImageArray_[0], A::bottom)).offset(10);
    }));
    std::shared_ptr<kit::View> bar = favAndShareContainerView_;
    kit::makeConstraints(bar, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(15);
        make.right().equalTo(postsCellAnchor(content, A::right)).offset(-10);
        make.height().equalTo(kBarHeight);
    });
    // The bar follows the text whatever the post holds, so fillModelForHeight leaves this link
    // alone.
    favTopConstrains_ = postsCellFirst(kit::makeConstraints(
        bar, [&](kit::ConstraintMaker& make) { make.top().equalTo(postsCellAnchor(text, A::bottom)); }));
    std::shared_ptr<kit::View> goods = goodsGroupView_;
    kit::makeConstraints(goods, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
        make.top().equalTo(postsCellAnchor(bar, A::bottom));
    });
    kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
        make.right().equalTo(postsCellAnchor(content, A::right)).offset(-10);
    });
    replyContainerConstrain_ = postsCellFirst(kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(postsCellAnchor(goods, A::bottom)).offset(10);
    }));
    // A starting height; fillModelForHeight sets it by the number of reply lines shown.
    replyHeightConstrain_ = postsCellFirst(
        kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) { make.height().equalTo(60.0); }));
    // Every line has a fixed slot counted from the top of the block. Replies fill the slots from
    // the first, so hiding the later labels and shortening the block leaves no gap.
    for (size_t i = 0; i < replyLabelArray_.size(); ++i) {
        kit::makeConstraints(replyLabelArray_[i], [&](kit::ConstraintMaker& make) {
            make.left().equalTo(postsCellAnchor(replyGroupView_, A::left));
            make.right().equalTo(postsCellAnchor(replyGroupView_, A::right));
            make.top()
                .equalTo(postsCellAnchor(replyGroupView_, A::top))
                .offset(kReplyLineHeight * static_cast<double>(i));
            make.height().equalTo(kReplyLineHeight);
        });
    }
    // Tied to the top of the reply block, the separator moves with it and needs no constraint of
    // its own to be remade.
    kit::makeConstraints(midLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left)).offset(10);
        make.width().equalTo(screenWidth - 20);
        make.top().equalTo(postsCellAnchor(replyGroupView_, A::top)).offset(-3);
        make.height().equalTo(0.5);
    });
    // The hairline is tied to the bottom of the content view here and to the last visible block by
    // lineConstrains_. Together these close the chain from top to bottom, which is what gives the
    // row its height.
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(postsCellAnchor(content, A::left));
        make.width().equalTo(screenWidth);
        make.bottom().equalTo(postsCellAnchor(content, A::bottom));
        make.height().equalTo(0.5);
    });
    lineConstrains_ = postsCellFirst(kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(postsCellAnchor(replyGroupView_, A::bottom)).offset(15);
    }));
}

// The one source of the body text for measuring and for showing, so both see the same names, fonts
// and spacing.
XQMentionText XQPostsListCell::bodyText(const ATPostsModel& posts)
{
    // Names are plain text (never markup) and each link covers its own member's "@name" span.
    auto text = XQMentionText::make({}, posts.atUserIds, posts.content, XQTheme::fontRegular(16),
                                    kit::Color::blackColor());
    // Spacing and kerning are added once the names and the content are joined, so that they cover
    // both.
    kit::TextAttributes body;
    kit::ParagraphStyle paragraph;
    paragraph.lineSpacing = 4;
    body.paragraphStyle = paragraph;
    body.kern = 0.3;
    text.text.addAttributes(body);
    return text;
}

// Builds "author：body" with the author in the heavier font. Mentioned names come before the
// content and no separator is added: author Lin, mention Bo and content " ok" give "Lin：@Bo ok". A
// reply with neither content nor mentions reads "Lin：[图]".
kit::AttributedString XQPostsListCell::genReplyString(const ATPostsReplyModel& reply)
{
    std::string body;
    if (!reply.content.empty() || !reply.atUserIds.empty()) {
        for (const auto& member : reply.atUserIds)
            body += "@" + member.userName;
        body += reply.content;
    } else {
        body = "[图]";
    }
    kit::AttributedString line(reply.userInfo.userName + "：", postsCellReplyAttributes(XQTheme::fontMedium(12)));
    line.append(kit::AttributedString(body, postsCellReplyAttributes(XQTheme::fontLight(12))));
    return line;
}

// Sets everything that decides the height and nothing more: it loads no picture and does not touch
// model_, so a cell used only for measuring has no post for its taps to act on. An object that is
// not a post leaves the previous layout as it was.
void XQPostsListCell::fillModelForHeight(const kit::Object& object)
{
    using A = kit::LayoutAttribute;
    auto posts = object.as<ATPostsModel>();
    if (!posts)
        return;
    goodsNum_ = static_cast<int64_t>(posts->goods.size());
    imageNum_ = static_cast<int64_t>(posts->images.size());
    replyNum_ = static_cast<int64_t>(posts->replyList.size());

    bodyText(*posts).applyTo(*contentLabel_);

    std::shared_ptr<kit::View> text = contentLabel_;
    // Hidden pictures keep their constrained size, so hiding them would not close the gap. Without
    // pictures the text is therefore anchored to the avatar instead.
    std::shared_ptr<kit::View> above = imageNum_ == 0 ? std::static_pointer_cast<kit::View>(headerImageView_)
                                                      : std::static_pointer_cast<kit::View>(contentImageArray_[0]);
    postsCellRemake(contentConstrains_, contentChoice_, imageNum_ == 0 ? 0 : 1, text, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(postsCellAnchor(above, A::bottom)).offset(10);
    });
    goodsGroupView_->setHidden(goodsNum_ < 1);
    // An empty list is passed on as well, so that a reused row is told to drop the goods of its
    // earlier post.
    goodsGroupView_->update(goodsNum_ >= 1 ? posts->goods : std::vector<ATGoodsModel>{});

    // Runs over the labels, not the replies: a post with five replies fills three labels, and one
    // with a single reply hides the other two. The check against replyNum_ also keeps the index
    // within replyList.
    for (size_t i = 0; i < replyLabelArray_.size(); ++i) {
        if (static_cast<int64_t>(i) < replyNum_) {
            replyLabelArray_[i]->setAttributedText(genReplyString(posts->replyList[i]));
            replyLabelArray_[i]->setHidden(false);
        } else {
            replyLabelArray_[i]->setHidden(true);
        }
    }
    replyGroupView_->setHidden(replyNum_ < 1);
    midLine_->setHidden(replyNum_ < 1);

    std::shared_ptr<kit::View> bar = favAndShareContainerView_;
    std::shared_ptr<kit::View> goods = goodsGroupView_;
    // Choice 0 hangs the replies 3 points below the bar, choice 1 hangs them 10 points below the
    // goods. The hidden goods group is bypassed, so its size has no effect on the row.
    postsCellRemake(replyContainerConstrain_, replyContainerChoice_, goodsNum_ < 1 ? 0 : 1, replyGroupView_,
                    [&](kit::ConstraintMaker& make) {
                        if (goodsNum_ < 1)
                            make.top().equalTo(postsCellAnchor(bar, A::bottom)).offset(3);
                        else
                            make.top().equalTo(postsCellAnchor(goods, A::bottom)).offset(10);
                    });
    // The block shows at most three lines, so it is at most three lines high.
    const double lines = static_cast<double>(std::min<int64_t>(replyNum_, 3));
    // The line count serves as the choice, because the height depends on nothing else. No replies
    // give a height of 0, two give two lines, and five are cut to three.
    postsCellRemake(replyHeightConstrain_, replyHeightChoice_, lines, replyGroupView_,
                    [&](kit::ConstraintMaker& make) { make.height().equalTo(kReplyLineHeight * lines); });
    // The hairline follows the lowest block that is shown: replies first, then goods, then the
    // bar. The first two leave 15 points of space, while the bar is followed directly. The choice
    // values mirror the branches in the block below and have to stay in step with them.
    postsCellRemake(lineConstrains_, lineChoice_,
                    replyNum_ > 0   ? 0
                    : goodsNum_ > 0 ? 1
                                    : 2,
                    line_, [&](kit::ConstraintMaker& make) {
                        if (replyNum_ > 0)
                            make.top().equalTo(postsCellAnchor(replyGroupView_, A::bottom)).offset(15);
                        else if (goodsNum_ > 0)
                            make.top().equalTo(postsCellAnchor(goods, A::bottom)).offset(15);
                        else
                            make.top().equalTo(postsCellAnchor(bar, A::bottom));
                    });
}

// Shows a post. The delegate should be set before this call, because the goods buttons receive
// theirs here. An object that is not a post keeps the previous content.
void XQPostsListCell::fillModel(const kit::Object& object)
{
    auto posts = object.as<ATPostsModel>();
    if (!posts)
        return;
    // Kept for the taps, which read the post at the time of the tap; the like handler also writes
    // its new state into it.
    model_ = posts;
    userNameLabel_->setText(posts->userInfo.userName);
    formatTimeLabel_->setText(posts->formatTime);
    headerImageView_->fillModel(38, 1, posts->userInfo);
    const size_t pictures = posts->images.size();
    for (size_t i = 0; i < contentImageArray_.size(); ++i) {
        // In points: the address asks for the screen's pixels itself.
        if (i < pictures)
            KQUtil::loadImage(contentImageArray_[i], KQUtil::matchUrl(posts->images[i].url, {width_, width_}),
                              kCoverPlaceholderImage());
        // Set both ways on each fill, because a reused row may have hidden this picture for its
        // earlier post.
        contentImageArray_[i]->setHidden(i >= pictures);
    }
    // The row has room for three pictures, so the count appears from the fourth on.
    totalLabel_->setHidden(pictures < 4);
    totalLabel_->setText("+" + std::to_string(pictures));
    favAndShareContainerView_->setFavState(posts->fav, posts->isFav > 0);
    favAndShareContainerView_->setCommentNum(posts->reply);
    auto owner = delegate_.lock();
    // Taps on goods go straight to the cell's owner. The cast gives null when the owner is gone or
    // does not implement the goods interface, and the group then has no delegate.
    goodsGroupView_->setDelegate(std::dynamic_pointer_cast<XQGoodsButtonGroupViewDelegate>(owner));
    // Finishes with the same layout step that measuring uses, so that the shown row and the
    // measured height agree.
    fillModelForHeight(object);
}

// --- Taps ----------------------------------------------------------------------------------------------

void XQPostsListCell::enterMyPage(const ATUsersModel&)
{
    // The user passed in is not read: the page opened is that of the poster in model_, and only
    // when logged in.
    if (!isLogin() || !model_)
        return;
    XQAnalytics::recordEventVersion2Value(kPostsCellEvent, "avatar");
    if (auto owner = delegate_.lock())
        owner->enterMyPage(model_->userInfo);
}

// Takes the same path as a tap reported by the avatar view. The empty user is only a filler for
// the parameter; without a post, enterMyPage returns before using anything.
void XQPostsListCell::headerImageTaped()
{
    enterMyPage(model_ ? model_->userInfo : ATUsersModel{});
}

// The link's phone number field carries the mentioned member's id as text. It is accepted only if
// all of it parses as an int32: "1024" opens member 1024, while "", "12a" and "99999999999" (out
// of range) are ignored.
void XQPostsListCell::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    if (!isLogin())
        return;
    int32_t userId = 0;
    const char* end = phoneNumber.data() + phoneNumber.size();
    auto [ptr, ec] = std::from_chars(phoneNumber.data(), end, userId);
    if (phoneNumber.empty() || ec != std::errc() || ptr != end)
        return; // not a decimal id
    // Only the id is known at this point, so the receiver has to work from userId alone.
    ATUsersModel member;
    member.userId = userId;
    if (auto owner = delegate_.lock())
        owner->enterMyPage(member);
}

// Commenting happens on the detail page, so the tap is passed to the owner with the post, once
// logged in.
void XQPostsListCell::favAndShareContainerViewTapedComment()
{
    if (!isLogin() || !model_)
        return;
    if (auto owner = delegate_.lock())
        owner->enterDetailShowKeyboard(*model_);
}

// Applies the new like state to the post at once, then sends the request and undoes the change if
// that fails.
void XQPostsListCell::favAndShareContainerViewTapedFav(kit::Button& favButton)
{
    if (!model_)
        return;
    XQAnalytics::recordEventVersion2Value(kPostsCellEvent, "favor");
    // The callback keeps its own reference, so the right post is corrected even if the row has
    // been filled with another one by then.
    auto posts = model_;
    // The button's selected state is taken as the new state, after the tap, and not as the one
    // before it.
    const bool liked = favButton.isSelected();
    const int32_t beforeFav = posts->fav;
    const int32_t beforeIsFav = posts->isFav;
    posts->isFav = liked ? 1 : 0;
    // Liking a post with 12 likes gives 13, and taking the like back gives 12 again. The count
    // stops at 0, so a post that already stands at 0 does not go negative.
    posts->fav = liked ? posts->fav + 1 : std::max(0, posts->fav - 1);
    // Held weakly, so that a pending request does not keep a discarded row alive.
    std::weak_ptr<XQPostsListCell> weak = kit::sharedFrom(this);
    // A refusal or failure puts the like back, in the post and (while it shows that post) the bar.
    auto rollBack = [weak, posts, beforeFav, beforeIsFav, liked](const std::string& msg) {
        if (posts->isFav != (liked ? 1 : 0))
            return; // a later tap changed it again
        posts->fav = beforeFav;
        posts->isFav = beforeIsFav;
        auto cell = weak.lock();
        if (!cell)
            return;
        // A reused row may show another post by now; its bar must not receive this post's numbers.
        // The message is shown either way.
        if (cell->model_ == posts)
            cell->favAndShareContainerView_->setFavState(posts->fav, posts->isFav > 0);
        // A row that has scrolled away may have no window, so the key window takes the message
        // instead.
        std::shared_ptr<kit::View> host = cell->window();
        KQUtil::showText(msg, host ? host : kit::Window::keyWindow());
    };
    if (liked) {
        ATPostsFavFacade().favpostsId(posts->postsId,
                                      [rollBack](std::shared_ptr<ATPostsFavResult> result, std::optional<kit::Error>,
                                                 std::shared_ptr<const kit::Json>) {
                                          // A missing result counts as a failure and rolls back
                                          // with an empty message; a status other than 200 rolls
                                          // back with the reply's own message.
                                          if (!result || result->status != 200)
                                              rollBack(result ? result->msg : std::string());
                                      });
    } else {
        ATPostsDelFavFacade().delFavpostsId(posts->postsId,
                                            [rollBack](std::shared_ptr<ATPostsDelFavResult> result,
                                                       std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                                if (!result || result->status != 200)
                                                    rollBack(result ? result->msg : std::string());
                                            });
    }
}

// Common path of the three share buttons; `event` is only the analytics action. The tap is
// recorded before the service is looked up, so it counts even when there is no service to share
// with.
void XQPostsListCell::sharePosts(int64_t target, const char* event)
{
    if (!model_)
        return;
    XQAnalytics::recordEventVersion2Value(kPostsCellEvent, event);
    auto share = XQTrendShareService::shared();
    if (!share)
        return;
    const std::string title = "分享 「" + model_->forum.title + "」 下的帖子";
    auto logo = kit::Image::named("icon_sharelogo");
    // Target 0 hands the post to configShareWithPostsId, with the report option switched on
    // beforehand. Any other target is shared directly through sharePostsWithTarget.
    if (target == 0) {
        share->setShowReport(true);
        share->configShareWithPostsId(std::to_string(model_->postsId), title, model_->content, logo);
    } else {
        share->sharePostsWithTarget(target, std::to_string(model_->postsId), title, model_->content, logo);
    }
}

void XQPostsListCell::favAndShareContainerViewTapedWechatMoment()
{
    sharePosts(2, "wechatMoment");
}

void XQPostsListCell::favAndShareContainerViewTapedWeibo()
{
    sharePosts(4, "weibo");
}

// Names no particular target: 0 selects the branch of sharePosts that configures the share instead
// of sending it.
void XQPostsListCell::favAndShareContainerViewTapedMore()
{
    sharePosts(0, "share");
}

// Ends in the same delegate call as the comment button. Nothing happens if the owner is gone or no
// post has been filled in.
void XQPostsListCell::enterDetail()
{
    auto owner = delegate_.lock();
    if (owner && model_)
        owner->enterDetailShowKeyboard(*model_);
}

// Hands the poster to the owner directly, outside the login condition and the "avatar" record of
// enterMyPage.
void XQPostsListCell::enterPage()
{
    auto owner = delegate_.lock();
    if (owner && model_)
        owner->enterMyPage(model_->userInfo);
}
