/*
 * Builds, fills and measures a table row for a post made under a topic: author, up to three
 * thumbnails, text, a like and share bar, linked goods and up to three replies. setup creates the
 * views once and then their constraints, including several alternative top edges for the parts
 * that follow optional content. Both fill methods end in fillForHeight, which picks one top edge
 * per part and stores the fitted height in height_. fillModel also keeps the row in cateModel_,
 * which the touch handlers read before they report to the delegate, change the like state, share
 * the post or open the photo browser.
 */
#include "View/Trends/XQTrendsAttendTopicCell.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <cstdlib>

#include "Model/Routes/BrowserRoutes.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQTrendShareService.h"
#include "core/KQUserManager.h"
#include "core/ImageViewUrl.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Json.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"

namespace {

constexpr double kTopicEdge = 10;
constexpr double kTopicGap = 2;
constexpr double kTopicAvatar = 38;
constexpr double kTopicReplyLine = 20;
constexpr size_t kTopicReplyLines = 3;

double topicScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

kit::LayoutAnchor anchorOf(const std::shared_ptr<kit::View>& view, kit::LayoutAttribute attribute)
{
    return kit::LayoutAnchor(view, attribute);
}

// Picks one handle out of a makeConstraints call so that it can be switched or given a new
// constant later. An empty result gives null, and the code that uses the stored handles does not
// test for it, so a block passed here has to build at least one constraint.
std::shared_ptr<kit::BuiltConstraint> firstBuilt(std::vector<std::shared_ptr<kit::BuiltConstraint>> built)
{
    return built.empty() ? nullptr : built.front();
}

void recordTopicTap(const char* value)
{
    XQAnalytics::recordEventValue("trendTopic", value);
}

kit::TextAttributes replyAttributes(const kit::Font& font)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = XQTheme::black;
    return attributes;
}

} // namespace

// Goes through kit::create rather than a plain constructor call because setup takes a shared
// pointer to the cell, which can exist only once the cell has a shared owner.
std::shared_ptr<XQTrendsAttendTopicCell> XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                std::string reuseIdentifier)
{
    return kit::create<XQTrendsAttendTopicCell>(style, std::move(reuseIdentifier));
}

XQTrendsAttendTopicCell::XQTrendsAttendTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// Returns a pointer to the posts member inside the row that shares ownership of the whole row (the
// aliasing constructor). A host that holds on to the post therefore keeps the row alive, and
// changes made through it are seen by this cell. Null before the first fillModel.
std::shared_ptr<ATPostsModel> XQTrendsAttendTopicCell::post() const
{
    return cateModel_ ? std::shared_ptr<ATPostsModel>(cateModel_, &cateModel_->posts) : nullptr;
}

// The order matters: the thumbnail side is computed first because buildConstraints and the picture
// loading use it, and the views must exist and share a parent before constraints can tie them
// together.
void XQTrendsAttendTopicCell::setup()
{
    XQTableViewCell::setup();
    // Three squares with two gaps fill the width between the side edges. On a screen 375 wide this
    // is (375 - 4 - 20) / 3 = 117, and 3 * 117 + 4 = 355, the same w - 20 that the grid's width
    // constraint uses.
    imgViewHeight_ = (topicScreenWidth() - 2 * kTopicGap - 2 * kTopicEdge) / 3;
    coverImage_ = kit::Image::named("icon_sharelogo");
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    contentView()->setBackgroundColor(kit::Color::whiteColor());
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    buildViews();
    buildConstraints();
}

// Creates each view and adds it to the content view. Gesture and button actions capture the cell
// weakly: the cell owns the views and the views own their actions, so a strong capture would form
// a cycle and the cell would never be freed.
void XQTrendsAttendTopicCell::buildViews()
{
    auto content = contentView();
    auto self = kit::sharedFrom(this);
    std::weak_ptr<XQTrendsAttendTopicCell> weak = self;
    double w = topicScreenWidth();

    headerView_ = XQUserAvatorView::create();
    headerView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerView_->setUserInteractionEnabled(true);
    headerView_->setDelegate(self);

    userNameLabel_ = kit::Label::create();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setNumberOfLines(1);
    userNameLabel_->setClipsToBounds(true);
    userNameLabel_->setBackgroundColor(kit::Color::whiteColor());

    timeLabel_ = kit::Label::create();
    timeLabel_->setFont(XQTheme::fontLight(12));
    timeLabel_->setTextColor(XQTheme::grayText);
    timeLabel_->setNumberOfLines(1);

    attendLabel_ = kit::Label::create();
    attendLabel_->setText("参与了话题");
    attendLabel_->setFont(XQTheme::fontRegular(12));
    attendLabel_->setTextColor(XQTheme::grayText);
    attendLabel_->setClipsToBounds(true);
    attendLabel_->setBackgroundColor(kit::Color::whiteColor());

    // A text field serves as a label here because its left and right views can hold the brackets
    // around the title. It is disabled and ignores touches, so it never opens the keyboard.
    topicLabel_ = kit::TextField::create();
    topicLabel_->setFont(XQTheme::fontRegular(12));
    topicLabel_->setTextColor(XQTheme::grayText);
    topicLabel_->setBackgroundColor(kit::Color::whiteColor());
    topicLabel_->setClipsToBounds(true);
    topicLabel_->setTextAlignment(kit::TextAlignment::left);
    topicLabel_->setEnabled(false);
    topicLabel_->setUserInteractionEnabled(false);
    auto bracket = [](const char* text, double width) {
        auto label = kit::Label::create(kit::Rect{0, 0, width, 15});
        label->setText(text);
        label->setFont(XQTheme::fontRegular(12));
        label->setTextColor(XQTheme::grayText);
        return label;
    };
    topicLabel_->setLeftView(bracket("「", 20));
    topicLabel_->setLeftViewMode(kit::TextFieldViewMode::always);
    topicLabel_->setRightView(bracket("」", 15));
    topicLabel_->setRightViewMode(kit::TextFieldViewMode::always);

    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setTextColor(kit::Color::blackColor());
    contentLabel_->setNumberOfLines(5);
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setBackgroundColor(kit::Color::whiteColor());
    contentLabel_->setUserInteractionEnabled(true);
    // The text wraps at the width its left and right constraints give it, the screen less 10 on
    // each side. Change the two together, or the measured number of lines will differ from the one
    // shown.
    contentLabel_->setPreferredMaxLayoutWidth(w - 20);
    contentLabel_->setDelegate(self);

    imageGroupView_ = kit::View::create();
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        auto thumbnail = genImageView();
        thumbnail->setTag(static_cast<int64_t>(i));
        thumbnail->setUserInteractionEnabled(true);
        // The index is captured by value, so each thumbnail opens the browser on its own picture
        // whatever row the cell shows at that moment.
        thumbnail->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto cell = weak.lock())
                cell->trendsImageTaped(i);
        }));
        imageGroupView_->addSubview(thumbnail);
        imageViewArray_[i] = thumbnail;
    }
    imageCountLabel_ = genLabel();
    imageCountLabel_->setFont(XQTheme::fontRegular(kIsIPhone6Plus() ? 19.2 : 16));
    imageCountLabel_->setTextColor(kit::Color::whiteColor());
    imageCountLabel_->setBackgroundColor(kit::Color::clearColor());
    // The count lies inside the third thumbnail, so it moves and hides with that picture.
    imageViewArray_[2]->addSubview(imageCountLabel_);

    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(6, true);
    goodsGroupView_->setDelegate(self);
    favBar_ = XQFavAndShareContainerView::create();
    favBar_->setDelegate(self);
    midLine_ = kit::View::create();
    midLine_->setBackgroundColor(XQTheme::cellSeparator);
    replyGroupView_ = kit::View::create();
    for (auto& label : commentLabelArray_) {
        label = kit::Label::create();
        label->setNumberOfLines(1);
        label->setFont(kit::Font::systemFont(13));
        replyGroupView_->addSubview(label);
    }

    replyBoxButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    replyBoxButton_->setTitle("我来说两句", kit::ControlState::normal);
    replyBoxButton_->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    replyBoxButton_->setContentEdgeInsets({0, 10, 0, 0});
    replyBoxButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
    replyBoxButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    replyBoxButton_->layer().setCornerRadius(1.5);
    replyBoxButton_->setClipsToBounds(true);
    replyBoxButton_->setBackgroundColor(XQTheme::background);
    replyBoxButton_->addTarget(
        kit::weakAction(weak, &XQTrendsAttendTopicCell::replyTaped),
        kit::ControlEvents::touchUpInside);

    lineView_ = kit::View::create();
    lineView_->setBackgroundColor(XQTheme::line);

    // A transparent view that takes the taps for the topic title, since the text field beneath
    // ignores them. It is last in the list below, which puts it above the title, and its
    // constraints reach 5 points beyond the title on each side.
    topicTapView_ = kit::View::create();
    topicTapView_->setBackgroundColor(kit::Color::clearColor());
    topicTapView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto cell = weak.lock())
            cell->topicTaped();
    }));

    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{
             headerView_, userNameLabel_, timeLabel_, attendLabel_, topicLabel_, contentLabel_, imageGroupView_,
             goodsGroupView_, favBar_, midLine_, replyGroupView_, replyBoxButton_, lineView_, topicTapView_})
        content->addSubview(view);
}

// Ties the views into one vertical chain from the top of the content view to its bottom, so that
// the content's height follows from what is shown. Widths and the thumbnail side enter as
// constants taken from the screen at setup.
void XQTrendsAttendTopicCell::buildConstraints()
{
    using A = kit::LayoutAttribute;
    auto content = contentView();
    double w = topicScreenWidth();
    double side = imgViewHeight_;
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(content, A::top)).offset(kTopicEdge);
        make.left().equalTo(anchorOf(content, A::left)).offset(kTopicEdge);
        make.size().equalTo(kit::Size{kTopicAvatar, kTopicAvatar});
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(headerView_, A::top));
        make.left().equalTo(anchorOf(headerView_, A::right)).offset(10);
        make.right().equalTo(anchorOf(content, A::right)).offset(-10);
        make.height().equalTo(15.0);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(anchorOf(headerView_, A::bottom));
        make.left().equalTo(anchorOf(userNameLabel_, A::left));
    });
    kit::makeConstraints(attendLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(anchorOf(headerView_, A::bottom));
        make.left().equalTo(anchorOf(timeLabel_, A::right)).offset(8);
        make.size().equalTo(kit::Size{60, 15});
    });
    // The right edge is only a limit, 10 points from the content's edge. Together with the high,
    // not required, priority of the width below, it lets a long title be cut short instead of
    // pushing past the row.
    kit::makeConstraints(topicLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(attendLabel_, A::top));
        make.left().equalTo(anchorOf(attendLabel_, A::right));
        make.right().lessThanOrEqualTo(anchorOf(content, A::right)).offset(-10);
        make.height().equalTo(15.0);
    });
    // The title between its brackets, as wide as it needs within the row.
    topicWidth_ = firstBuilt(kit::makeConstraints(
        topicLabel_, [&](kit::ConstraintMaker& make) { make.width().equalTo(35.0).priorityHigh(); }));
    kit::makeConstraints(topicTapView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(topicLabel_, A::top)).offset(-5);
        make.left().equalTo(anchorOf(topicLabel_, A::left)).offset(-5);
        make.right().equalTo(anchorOf(topicLabel_, A::right)).offset(5);
        make.bottom().equalTo(anchorOf(topicLabel_, A::bottom)).offset(5);
    });
    kit::makeConstraints(imageGroupView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(headerView_, A::bottom)).offset(10);
        make.left().equalTo(anchorOf(headerView_, A::left));
        make.size().equalTo(kit::Size{w - 20, side});
    });
    // Each thumbnail after the first hangs on the right edge of the one before it, so this loop
    // relies on the views having been created in array order.
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        kit::makeConstraints(imageViewArray_[i], [&](kit::ConstraintMaker& make) {
            if (i == 0)
                make.left().equalTo(anchorOf(imageGroupView_, A::left));
            else
                make.left().equalTo(anchorOf(imageViewArray_[i - 1], A::right)).offset(kTopicGap);
            make.top().equalTo(anchorOf(imageGroupView_, A::top));
            make.size().equalTo(kit::Size{side, side});
        });
    }
    kit::makeConstraints(imageCountLabel_, [&](kit::ConstraintMaker& make) {
        make.center().equalTo(std::static_pointer_cast<kit::View>(imageViewArray_[2]));
    });
    // The adaptive tops: every choice is made once here; a fill installs the chosen one and
    // uninstalls the others.
    auto top = [](const std::shared_ptr<kit::View>& view, const std::shared_ptr<kit::View>& above, double gap) {
        return firstBuilt(kit::makeConstraints(
            view, [&](kit::ConstraintMaker& make) { make.top().equalTo(anchorOf(above, A::bottom)).offset(gap); }));
    };
    std::shared_ptr<kit::View> header = headerView_, text = contentLabel_, bar = favBar_, goods = goodsGroupView_;
    // The position in each list is the index that fillForHeight passes to choose, so entries and
    // conditions must be changed together. For the text, 0 means below the pictures and 1 below
    // the avatar.
    contentTops_ = {top(contentLabel_, imageGroupView_, 10), top(contentLabel_, header, 10)};
    // For the bar, 0 is below the text, 1 below the pictures and 2 below the avatar.
    favTops_ = {top(favBar_, text, 0), top(favBar_, imageGroupView_, 0), top(favBar_, header, 0)};
    // For the replies, 0 is below the goods and 1 below the bar; for the reply box on the next
    // line, 0 is below the replies, 1 below the goods and 2 below the bar.
    replyTops_ = {top(replyGroupView_, goods, 10), top(replyGroupView_, bar, 3)};
    boxTops_ = {top(replyBoxButton_, replyGroupView_, 8), top(replyBoxButton_, goods, 5), top(replyBoxButton_, bar, 5)};
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(anchorOf(headerView_, A::left));
        make.right().equalTo(anchorOf(userNameLabel_, A::right));
    });
    kit::makeConstraints(favBar_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(anchorOf(content, A::left)).offset(10);
        make.right().equalTo(anchorOf(content, A::right));
        make.height().equalTo(40.0);
    });
    goodsTopConstrain_ = firstBuilt(kit::makeConstraints(goodsGroupView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(favBar_, A::bottom));
        make.left().equalTo(anchorOf(imageGroupView_, A::left));
    }));
    kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(anchorOf(imageViewArray_[0], A::left));
        make.right().equalTo(anchorOf(imageViewArray_[2], A::right));
    });
    // The 60 is a starting value for three lines of 20; each fill replaces it with the height of
    // the lines shown.
    replyHeightConstrain_ = firstBuilt(
        kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) { make.height().equalTo(60.0); }));
    // Sits 3 points above the replies, within the gap that their top constraint leaves: at the
    // bar's lower edge when they follow the bar, 7 points below the goods when they follow those.
    kit::makeConstraints(midLine_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{w - 20, 0.5});
        make.left().equalTo(anchorOf(replyGroupView_, A::left));
        make.top().equalTo(anchorOf(replyGroupView_, A::top)).offset(-3);
    });
    for (size_t i = 0; i < commentLabelArray_.size(); ++i) {
        kit::makeConstraints(commentLabelArray_[i], [&](kit::ConstraintMaker& make) {
            make.left().equalTo(anchorOf(replyGroupView_, A::left));
            make.right().equalTo(anchorOf(replyGroupView_, A::right));
            make.top().equalTo(anchorOf(replyGroupView_, A::top)).offset(kTopicReplyLine * static_cast<double>(i));
            make.height().equalTo(kTopicReplyLine);
        });
    }
    kit::makeConstraints(replyBoxButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(anchorOf(imageGroupView_, A::left));
        make.right().equalTo(anchorOf(imageGroupView_, A::right));
        make.height().equalTo(30.0);
    });
    // Leaves one top edge per part installed before the first fill. With several in force at once,
    // a part would be tied to different places and the layout would contradict itself.
    choose(contentTops_, 0, contentConstrain_);
    choose(favTops_, 0, favTopConstrain_);
    choose(replyTops_, 0, replyContainerConstrain_);
    choose(boxTops_, 0, replyBoxTopConstrain_);
    // Closes the chain: the line hangs below the reply box and its bottom is the content's bottom.
    // Without this bottom constraint nothing would tie the content's height to the views, and the
    // measurement in fillForHeight would have nothing to go by.
    kit::makeConstraints(lineView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(anchorOf(replyBoxButton_, A::bottom)).offset(15);
        make.left().equalTo(anchorOf(content, A::left));
        make.bottom().equalTo(anchorOf(content, A::bottom));
        make.size().equalTo(kit::Size{w, 0.5});
    });
}

// --- Filling ------------------------------------------------------------------------------------------

XQMentionText XQTrendsAttendTopicCell::composeContent(const ATPostsModel& post)
{
    // Names stay plain text; each link covers the span made for its own member.
    auto text = XQMentionText::make({}, post.atUserIds, post.content, XQTheme::fontRegular(16), XQTheme::black);
    kit::TextAttributes shared;
    kit::ParagraphStyle paragraph;
    paragraph.lineSpacing = 4;
    shared.paragraphStyle = paragraph;
    shared.kern = 0.3;
    // Added after the text is composed, and without a range, so line spacing and kerning cover the
    // mentions as well as the body.
    text.text.addAttributes(shared);
    return text;
}

// Builds the author's name in medium weight, then the mentions and the text in light weight. A
// reply by Ann that mentions Li and says "hi" reads "Ann：@Lihi", since no space is added; one with
// neither text nor mentions is shown as a picture reply.
kit::AttributedString XQTrendsAttendTopicCell::replyLine(const ATPostsReplyModel& reply)
{
    std::string body;
    if (reply.content.empty() && reply.atUserIds.empty()) {
        body = "[图]";
    } else {
        for (const auto& member : reply.atUserIds)
            body += "@" + member.userName;
        body += reply.content;
    }
    kit::AttributedString line(reply.userInfo.userName + "：", replyAttributes(XQTheme::fontMedium(12)));
    line.append(kit::AttributedString(body, replyAttributes(XQTheme::fontLight(12))));
    return line;
}

// Fills a visible cell: keeps the row, loads the pictures and sets the bar, then leaves everything
// that decides the height to fillForHeight. A null row changes nothing, so the previous content
// stays.
void XQTrendsAttendTopicCell::fillModel(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    if (!row)
        return;
    // Kept before the rest because showFavState below reads the stored row, not the argument.
    cateModel_ = row;
    const ATPostsModel& p = row->posts;
    userNameLabel_->setText(p.userInfo.userName);
    headerView_->fillModel(kTopicAvatar, 0, p.userInfo);
    showTopic(p.forum.title);
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        bool shown = p.images.size() > i;
        imageViewArray_[i]->setHidden(!shown);
        if (shown) {
            // The address is matched to the thumbnail's side, so the list asks for a picture by
            // its displayed size; the browser is given the plain addresses instead.
            KQUtil::loadImage(imageViewArray_[i], KQUtil::matchUrl(p.images[i].url, {imgViewHeight_, imgViewHeight_}),
                              kPlaceholderImage());
        } else {
            // A slot this post does not use keeps no picture of an earlier row (nor gets its late
            // download).
            setImageViewUrl(*imageViewArray_[i], std::nullopt);
            imageViewArray_[i]->setImage(nullptr);
        }
    }
    showFavState();
    favBar_->setCommentNum(p.reply);
    timeLabel_->setText(p.formatTime);
    fillForHeight(*row);
}

// Measures a row without loading pictures and without keeping the row in cateModel_. The touch
// handlers and post() therefore do not see a row that was passed only here.
void XQTrendsAttendTopicCell::fillModelForHeight(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    if (!row)
        return;
    // The measuring instance takes the texts that decide the height too.
    timeLabel_->setText(row->posts.formatTime);
    showTopic(row->posts.forum.title);
    fillForHeight(*row);
}

// Sets the title and makes the field just wide enough for it and its brackets. It needs
// topicWidth_, so setup must have run.
void XQTrendsAttendTopicCell::showTopic(const std::string& title)
{
    topicLabel_->setText(title);
    // One label is shared by all cells for measuring and is never added to a view. Font and text
    // are set on each call, and the sharing means that calls must not overlap on different
    // threads.
    static const auto measure = kit::Label::create();
    measure->setFont(XQTheme::fontRegular(12));
    measure->setText(title);
    // The very large width keeps the title on one line, and rounding up prevents a fraction of a
    // point from cutting off the last character.
    double text = std::ceil(measure->sizeThatFits({10000, 15}).width);
    for (const auto& constraint : topicWidth_->layoutConstraints())
        constraint->setConstant(20 + text + 15 + 2);
}

// Applies whatever affects the height, so that a measured row and a displayed row come out alike;
// anything new that changes the height belongs here. It sets texts and visibility, selects the top
// edges and then fits the content.
void XQTrendsAttendTopicCell::fillForHeight(const ATTrendCoterieModel& row)
{
    const ATPostsModel& p = row.posts;
    goodsNum_ = p.goods.size();
    imageNum_ = p.images.size();
    replyNum_ = row.postsReply.size();
    imageGroupView_->setHidden(imageNum_ < 1);
    // Shows the total number of pictures, and only from four on: a post with 5 pictures has "+5"
    // over its third thumbnail, one with 3 has no count.
    imageCountLabel_->setText("+" + std::to_string(imageNum_));
    imageCountLabel_->setHidden(imageNum_ < 4);

    auto text = composeContent(p);
    // Tests the composed text rather than the post's content, so what the mentions add counts too.
    hasText_ = text.text.length() > 0;
    text.applyTo(*contentLabel_);

    // The picture grid has a fixed height constraint that stays in force while it is hidden. The
    // text must therefore be tied to the avatar when there are no pictures, or an empty band would
    // remain.
    choose(contentTops_, imageNum_ >= 1 ? 0 : 1, contentConstrain_);
    // The bar follows the last part present above it. With pictures but no text, index 1 puts it
    // directly below the grid and bypasses the empty text label.
    choose(favTops_, hasText_ ? 0 : imageNum_ >= 1 ? 1 : 2, favTopConstrain_);
    goodsGroupView_->setHidden(goodsNum_ == 0);
    goodsGroupView_->update(p.goods);
    for (size_t i = 0; i < commentLabelArray_.size(); ++i) {
        bool shown = replyNum_ > i;
        commentLabelArray_[i]->setHidden(!shown);
        if (shown)
            commentLabelArray_[i]->setAttributedText(replyLine(row.postsReply[i]));
    }
    replyGroupView_->setHidden(replyNum_ < 1);
    midLine_->setHidden(replyGroupView_->isHidden());
    choose(replyTops_, goodsNum_ >= 1 ? 0 : 1, replyContainerConstrain_);
    // A post with goods but no replies takes index 1, so the box sits 5 points below the goods;
    // with replies they come first, whether or not there are goods.
    choose(boxTops_, replyNum_ >= 1 ? 0 : goodsNum_ >= 1 ? 1 : 2, replyBoxTopConstrain_);
    // At most three lines show, so the group is as high as the lines shown.
    double replyHeight = kTopicReplyLine * static_cast<double>(std::min(replyNum_, kTopicReplyLines));
    for (const auto& constraint : replyHeightConstrain_->layoutConstraints())
        constraint->setConstant(replyHeight);

    auto content = contentView();
    double w = topicScreenWidth();
    // The content gets the screen's width before fitting, because a reused or newly made cell may
    // still have another one.
    kit::Rect frame = content->frame();
    frame.size.width = w;
    content->setFrame(frame);
    // Fits the height for the fixed width w. On a screen 375 wide, a post with two pictures and no
    // text, goods or replies adds up to 10 + 38 + 10 + 117 for avatar and grid, 40 for the bar, 5
    // + 30 for the box and 15 + 0.5 for the line: 265.5.
    height_ =
        kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{w, 0}, kit::layoutPriorityRequired).height;
    setNeedsLayout();
}

// Makes one constraint of a set the installed one and records it in `stored`. The index must be
// within the list; it is not checked. Choosing the one already installed changes nothing, so
// repeated fills of similar rows are cheap.
void XQTrendsAttendTopicCell::choose(const std::vector<std::shared_ptr<kit::BuiltConstraint>>& choices, size_t index,
                                     std::shared_ptr<kit::BuiltConstraint>& stored)
{
    // The others are removed before the chosen one is added, so two top edges of the same view are
    // not in force together at any point in the switch.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i != index && choices[i]->isInstalled())
            choices[i]->uninstall();
    }
    if (!choices[index]->isInstalled())
        choices[index]->install();
    stored = choices[index];
}

void XQTrendsAttendTopicCell::showFavState()
{
    if (!cateModel_)
        return;
    favBar_->setFavState(cateModel_->posts.fav, cateModel_->posts.isFav > 0);
}

// --- Touches ------------------------------------------------------------------------------------------

void XQTrendsAttendTopicCell::enterMyPage(const ATUsersModel&)
{
    headerImageTaped();
}

void XQTrendsAttendTopicCell::headerImageTaped()
{
    recordTopicTap("avatar");
    auto owner = delegate_.lock();
    if (owner && cateModel_)
        owner->enterMyPage(cateModel_->posts.userInfo);
}

void XQTrendsAttendTopicCell::topicTaped()
{
    if (!cateModel_)
        return;
    recordTopicTap("topic");
    if (auto owner = delegate_.lock())
        owner->enterForum(cateModel_->posts.forum);
}

void XQTrendsAttendTopicCell::replyTaped()
{
    recordTopicTap("sayMore");
    auto owner = delegate_.lock();
    if (owner && cateModel_)
        owner->enterPostsDetailShowKeyboard(post());
}

void XQTrendsAttendTopicCell::favAndShareContainerViewTapedComment()
{
    auto owner = delegate_.lock();
    if (owner && cateModel_)
        owner->enterPostsDetailShowKeyboard(post());
}

// Opens the photo browser at the tapped picture. The thumbnails show at most three, but the route
// gets all of the post's pictures in order, so the rest can be reached from there and the
// thumbnail's index is also the page index.
void XQTrendsAttendTopicCell::trendsImageTaped(size_t index)
{
    recordTopicTap("enterPhoto");
    if (!cateModel_)
        return;
    // The browser is a controller-layer screen: reached through the router, as the reply cell does.
    std::vector<std::string> urls;
    for (const auto& image : cateModel_->posts.images)
        urls.push_back(image.url);
    XQPhotoBrowserRoute route{.photoURLs = urls,
                              .sizeFixed = 1,
                              .imageModelArray = cateModel_->posts.images,
                              .displayDoneButton = false,
                              .displayActionButton = true,
                              .displayCounterLabel = true,
                              .displayArrowButton = false,
                              .usePopAnimation = true,
                              .initialPageIndex = static_cast<int64_t>(index)};
    // Either the browser or a visible controller may be absent; then nothing is presented.
    auto browser = ScreenRouter::shared().make(route);
    auto nav = rootNavController();
    auto visible = nav ? nav->visibleViewController() : nullptr;
    if (visible && browser)
        visible->presentViewController(browser, true);
}

// Switches the like in the stored row at once, redraws the bar from it and then tells the host,
// which so receives the post with its new state and count.
void XQTrendsAttendTopicCell::favAndShareContainerViewTapedFav(kit::Button& favButton)
{
    recordTopicTap("favor");
    // Without a login the row is left as it is and the host is not told.
    if (!isLogin() || !cateModel_)
        return;
    auto& p = cateModel_->posts;
    // The button's selection is taken as the new state, not the old one: selected means the post
    // has just been liked. A count of 7 becomes 8, and on deselection 8 becomes 7.
    if (favButton.isSelected()) {
        p.fav += 1;
        p.isFav = 1;
    } else {
        // The lower bound keeps a count that is already 0 from turning negative.
        p.fav = std::max(0, p.fav - 1);
        p.isFav = 0;
    }
    showFavState();
    if (auto owner = delegate_.lock())
        owner->favPosts(post());
}

// Target 0 sets up the share service with its report entry turned on; any other target is handed
// on for direct sharing. Both use the same title, text and cover image. Nothing happens without a
// share service or a stored row.
void XQTrendsAttendTopicCell::sharePost(int64_t target)
{
    auto share = XQTrendShareService::shared();
    if (!share || !cateModel_)
        return;
    const auto& p = cateModel_->posts;
    std::string title = "分享 " + p.forum.title + " 下的帖子";
    if (target == 0) {
        share->setShowReport(true);
        share->configShareWithPostsId(std::to_string(p.postsId), title, p.content, coverImage_);
    } else {
        share->sharePostsWithTarget(target, std::to_string(p.postsId), title, p.content, coverImage_);
    }
}

void XQTrendsAttendTopicCell::favAndShareContainerViewTapedWechatMoment()
{
    recordTopicTap("wechatMoment");
    sharePost(2);
}

void XQTrendsAttendTopicCell::favAndShareContainerViewTapedWeibo()
{
    recordTopicTap("topic"); // the analytics value of this button is "topic", as given
    sharePost(4);
}

void XQTrendsAttendTopicCell::favAndShareContainerViewTapedMore()
{
    sharePost(0);
}

void XQTrendsAttendTopicCell::goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods)
{
    if (auto owner = delegate_.lock())
        owner->enterGoodsDetail(goods);
}

// Mentions arrive as link text holding a member id. The id is parsed and checked before anything
// is recorded or opened, and the host gets a user with only userId filled in.
void XQTrendsAttendTopicCell::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    // Only a whole decimal number names a member.
    if (phoneNumber.empty())
        return;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good id look bad.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(phoneNumber.c_str(), &end, 10);
    // The end test rejects text with trailing characters such as "12a". The range test rejects
    // numbers that fit a long long but not the 32-bit id: 4294967296 would otherwise be cut down
    // to 0 by the cast below.
    if (errno != 0 || !end || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return;
    recordTopicTap("atUser");
    ATUsersModel member;
    member.userId = static_cast<int32_t>(value);
    if (auto owner = delegate_.lock())
        owner->enterMyPage(member);
}

void XQTrendsAttendTopicCell::reportUp()
{
    KQUtil::showText("举报成功", kit::sharedFrom(this));
}
