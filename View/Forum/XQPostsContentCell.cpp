/*
 * Shows a forum post as a table row and can also measure one without showing it. fillModel() and
 * fillModelForHeight() share layOutPost(), which sets the content and has layoutRows() add up the
 * height; layoutSubviews() later repeats that walk to set the frames, so measured and shown
 * heights follow the same arithmetic. Only fillModel() stores the post, and the topic, picture,
 * like and share handlers do nothing until it has. Their results go to the delegate, the photo
 * browser or the share service.
 */
#include "View/Forum/XQPostsContentCell.h"

#include <algorithm>
#include <cmath>

#include "Model/Routes/BrowserRoutes.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQMentionText.h"
#include "View/Base/XQSingleImageView.h"
#include "View/Base/XQTrendShareService.h"
#include "api/trend/ATImageModel.h"
#include "core/KQMemberId.h"
#include "core/KQUtilImages.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kPostsContentMargin = 15;
constexpr double kPostsContentTopicHeight = 20;
constexpr double kPostsContentTextGap = 12;
constexpr double kPostsContentPictureGap = 10;
constexpr double kPostsContentGoodsGap = 15;
constexpr double kPostsContentLine = 0.5;

double postsContentScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The post body: font 16, line spacing 4, kerning 0.3; the mentions keep their link colour.
void postsContentApplyBody(XQMentionText& text)
{
    // No colour is set in these attributes, which is why laying them over the whole text leaves
    // the links' colour alone.
    kit::TextAttributes body;
    body.font = kit::Font::systemFont(16);
    kit::ParagraphStyle paragraph;
    paragraph.lineSpacing = 4;
    body.paragraphStyle = paragraph;
    body.kern = 0.3;
    text.text.addAttributes(body);
}

} // namespace

std::shared_ptr<XQPostsContentCell> XQPostsContentCell::initWithStyle(kit::TableViewCellStyle style,
                                                                      std::string reuseIdentifier)
{
    return kit::create<XQPostsContentCell>(style, std::move(reuseIdentifier));
}

XQPostsContentCell::XQPostsContentCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

std::string XQPostsContentCell::shareTitle(const ATPostsModel& post)
{
    return "分享 「" + post.forum.title + "」 下的帖子";
}

double XQPostsContentCell::pictureHeight(const ATImageModel& image, double width)
{
    // An unknown size gives a square, which also avoids dividing by zero. Otherwise the
    // proportions are kept: 800 by 600 at a width of 300 gives 225. There is no upper limit, so a
    // very tall picture makes a very tall row.
    if (image.width <= 0 || image.height <= 0)
        return width;
    return width * static_cast<double>(image.height) / static_cast<double>(image.width);
}

void XQPostsContentCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    coverImage_ = kit::Image::named("icon_sharelogo");
    auto content = contentView();
    content->setBackgroundColor(kit::Color::whiteColor());
    // The recognizers belong to views inside this cell, so they reach it through a weak pointer; a
    // strong one would keep the cell alive through its own subviews.
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQPostsContentCell>(weak.lock()); };

    topicLabel_ = genLabel();
    topicLabel_->setFont(kit::Font::systemFont(17));
    topicLabel_->setTextColor(XQTheme::theme);
    topicLabel_->setUserInteractionEnabled(true);
    topicLabel_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
        if (auto cell = cellOf())
            cell->topicTaped();
    }));
    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setTextColor(kit::Color::blackColor());
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setUserInteractionEnabled(true);
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setDelegate(kit::sharedFrom(this));
    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(6, true);
    goodsGroupView_->setDelegate(kit::sharedFrom(this));
    // Stays hidden until layOutPost() finds goods in a post.
    goodsGroupView_->setHidden(true);
    favAndShareContainerView_ = XQFavAndShareContainerView::create();
    favAndShareContainerView_->setDelegate(kit::sharedFrom(this));
    lineView_ = kit::View::create();
    lineView_->setBackgroundColor(XQTheme::line);

    content->addSubview(topicLabel_);
    content->addSubview(contentLabel_);
    content->addSubview(goodsGroupView_);
    content->addSubview(favAndShareContainerView_);
    content->addSubview(lineView_);
    double side = XQMarginManager::sharedInstance().postsWidth;
    // The picture views are created once and reused for later posts, hidden until needed. The
    // square frame is provisional, as layoutRows(true) sets the real one. The recognizer captures
    // i, so a tap reports the picture's position in the post.
    for (int i = 0; i < kMaxPictures; ++i) {
        auto view = XQSingleImageView::initWithFrame({0, 0, side, side});
        view->setTag(i);
        view->setUserInteractionEnabled(true);
        view->setHidden(true);
        view->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf, i](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->imageViewTaped(i);
        }));
        imageViewArray_[static_cast<size_t>(i)] = view;
        content->addSubview(view);
    }
}

void XQPostsContentCell::fillModelForHeight(const std::shared_ptr<ATPostsModel>& post)
{
    // The topic line, like state and comment count are skipped because they cannot change the
    // height: layoutRows() gives the topic line a fixed 20 and the bar a fixed kBarHeight. The
    // stored post stays as it was, too.
    layOutPost(post, false);
}

// The measuring cell only lays the post out: its pictures are neither loaded nor tagged (the tags'
// views are most of the cost of measuring a post with pictures), as it is never shown.
void XQPostsContentCell::layOutPost(const std::shared_ptr<ATPostsModel>& post, bool showPictures)
{
    // A null post leaves the previous content and height_ untouched.
    if (!post)
        return;
    goodsNum_ = static_cast<int64_t>(post->goods.size());
    imageNum_ = static_cast<int64_t>(post->images.size());
    // Names are taken as plain text: a member called "<a ...>" shows as typed.
    auto body = XQMentionText::make({}, post->atUserIds, post->content, kit::Font::systemFont(16),
                                    kit::Color::blackColor());
    // Has to come before applyTo(), since line spacing and kerning change the height that
    // layoutRows() measures from the label.
    postsContentApplyBody(body);
    body.applyTo(*contentLabel_);

    double side = XQMarginManager::sharedInstance().postsWidth;
    lastOneImageView_ = imageViewArray_[0];
    // Runs over the views, not the images, so pictures beyond the last view are left out and views
    // left over from a longer post are hidden again. The shown test also guards the index into
    // post->images.
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        auto& view = imageViewArray_[i];
        bool shown = static_cast<int64_t>(i) < imageNum_;
        view->setHidden(!shown);
        if (!shown)
            continue;
        const auto& image = post->images[i];
        imageHeights_[i] = pictureHeight(image, side);
        // Ends on the last picture shown; for a post without pictures it remains the first view,
        // which is hidden.
        lastOneImageView_ = view;
        if (showPictures)
            view->updateWithUrl(KQUtil::matchUrl(image.url, {side, side}, false, false), image, true);
    }
    goodsGroupView_->setHidden(goodsNum_ == 0);
    // The group needs the new goods before layoutRows() asks for groupSize(), or the height would
    // be that of the previous post.
    goodsGroupView_->update(post->goods);
    // This pass only adds up the height, from the counts, picture heights and text set above. The
    // frames follow in layoutSubviews(), which setNeedsLayout() requests.
    height_ = layoutRows(false);
    setNeedsLayout();
}

void XQPostsContentCell::fillModel(const std::shared_ptr<ATPostsModel>& post)
{
    if (!post)
        return;
    // Shares the post instead of copying it, so a like made in this cell also changes the object
    // the caller holds.
    postsModel_ = post;
    kit::AttributedString topic("来自话题 ",
                                kit::TextAttributes::make(XQTheme::fontRegular(14), XQTheme::lightGrayText));
    topic.append(kit::AttributedString("[" + post->forum.title + "]",
                                       kit::TextAttributes::make(XQTheme::fontRegular(16), XQTheme::theme)));
    topicLabel_->setAttributedText(topic);
    favAndShareContainerView_->setFavState(post->fav, post->isFav > 0);
    favAndShareContainerView_->setCommentNum(post->reply);
    layOutPost(post, true);
}

void XQPostsContentCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    layoutRows(true);
}

// The vertical chain from the topic line down to the hairline; answers the row's height. With
// `apply` the frames are set.
double XQPostsContentCell::layoutRows(bool apply)
{
    // Taken from the screen and not from the cell's bounds, so a measuring cell that was never
    // given a size arrives at the same height as the shown one.
    double w = postsContentScreenWidth();
    double inner = w - 2 * kPostsContentMargin;
    // y runs down the row, and both modes must advance it alike. With text 60 high, one picture
    // 225 high and no goods, it goes 15, 47 after the topic line and gap, 107 after the text and
    // 342 after the picture; the result is 342.5 plus kBarHeight.
    double y = kPostsContentMargin;
    if (apply)
        topicLabel_->setFrame({kPostsContentMargin, y, inner, kPostsContentTopicHeight});
    y += kPostsContentTopicHeight + kPostsContentTextGap;
    auto text = contentLabel_->attributedText();
    // Empty text takes no height, though the gap of 12 above it remains. Rounding up keeps a
    // fractional height from cutting into the last line.
    double textHeight = text && !text->empty() ? std::ceil(contentLabel_->sizeThatFits({inner, 0}).height) : 0;
    if (apply)
        contentLabel_->setFrame({kPostsContentMargin, y, inner, textHeight});
    y += textHeight;
    double side = XQMarginManager::sharedInstance().postsWidth;
    // imageNum_ is the post's full count and may exceed the number of views; the clamp keeps the
    // index among those that setup() created.
    auto shownPictures = static_cast<size_t>(std::clamp<int64_t>(imageNum_, 0, kMaxPictures));
    for (size_t i = 0; i < shownPictures; ++i) {
        y += kPostsContentPictureGap;
        if (apply)
            imageViewArray_[i]->setFrame({kPostsContentMargin, y, side, imageHeights_[i]});
        y += imageHeights_[i];
    }
    // Without goods the gap of 15 is dropped as well, so the bar follows the text or the last
    // picture directly. The group starts 5 left of the margin, at x 10.
    if (goodsNum_ > 0) {
        y += kPostsContentGoodsGap;
        kit::Size goods = goodsGroupView_->groupSize();
        if (apply)
            goodsGroupView_->setFrame({kPostsContentMargin - 5, y, goods.width, goods.height});
        y += goods.height;
    }
    if (apply)
        favAndShareContainerView_->setFrame({kPostsContentMargin, y, inner, kBarHeight});
    y += kBarHeight;
    if (apply)
        lineView_->setFrame({0, y, w, kPostsContentLine});
    return y + kPostsContentLine;
}

void XQPostsContentCell::topicTaped()
{
    if (!postsModel_)
        return;
    if (auto owner = delegate_.lock())
        owner->enterTopic(postsModel_->forum);
}

void XQPostsContentCell::imageViewTaped(int64_t index)
{
    if (!postsModel_ || postsModel_->images.empty())
        return;
    // The browser gets every picture of the post at its own address, including those beyond the
    // views in the cell. Views and images share one order, so the tapped index is also the right
    // starting page.
    std::vector<std::string> urls;
    for (const auto& image : postsModel_->images)
        urls.push_back(image.url);
    XQPhotoBrowserRoute route{.photoURLs = urls,
                              .sizeFixed = 1,
                              .imageModelArray = postsModel_->images,
                              .displayDoneButton = false,
                              .displayActionButton = true,
                              .displayCounterLabel = true,
                              .displayArrowButton = false,
                              .usePopAnimation = true,
                              .initialPageIndex = index};
    auto browser = ScreenRouter::shared().make(route);
    auto navigation = rootNavController();
    // Without a navigation controller or a visible screen there is nothing to present from, and
    // the tap has no effect.
    auto presenter = navigation ? navigation->visibleViewController() : nullptr;
    if (presenter && browser)
        presenter->presentViewController(browser, true);
}

void XQPostsContentCell::favAndShareContainerViewTapedFav(kit::Button& favButton)
{
    if (!postsModel_)
        return;
    // The button's state is read as the one after the tap: selected means just liked. A count of 7
    // becomes 8, and 7 again when the like is withdrawn. The post is updated before the delegate
    // receives it, so the delegate sees the new values.
    if (favButton.isSelected()) {
        postsModel_->fav += 1;
        postsModel_->isFav = 1;
    } else {
        // A like never goes below 0.
        postsModel_->fav = std::max(0, postsModel_->fav - 1);
        postsModel_->isFav = 0;
    }
    if (auto owner = delegate_.lock())
        owner->favPosts(postsModel_);
}

void XQPostsContentCell::favAndShareContainerViewTapedWechatMoment()
{
    if (!postsModel_)
        return;
    // The target numbers agree with those of the topic header: 2 here, 4 in the Weibo handler
    // below.
    XQAnalytics::recordEventValue("postDetail", "wechatMoment");
    if (auto share = XQTrendShareService::shared())
        share->sharePostsWithTarget(2, std::to_string(postsModel_->postsId), shareTitle(*postsModel_),
                                    postsModel_->content, coverImage_);
}

void XQPostsContentCell::favAndShareContainerViewTapedWeibo()
{
    if (!postsModel_)
        return;
    XQAnalytics::recordEventValue("goodsDetail", "weibo");
    if (auto share = XQTrendShareService::shared())
        share->sharePostsWithTarget(4, std::to_string(postsModel_->postsId), shareTitle(*postsModel_),
                                    postsModel_->content, coverImage_);
}

void XQPostsContentCell::favAndShareContainerViewTapedMore()
{
    if (!postsModel_)
        return;
    XQAnalytics::recordEventValue("goodsDetail", "share");
    if (auto share = XQTrendShareService::shared()) {
        // The report option is switched on before the share is configured; the two direct share
        // handlers above do not touch it.
        share->setShowReport(true);
        share->configShareWithPostsId(std::to_string(postsModel_->postsId), shareTitle(*postsModel_),
                                      postsModel_->content, coverImage_);
    }
}

void XQPostsContentCell::goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods)
{
    // Works without a stored post, because the tapped goods arrive with the call.
    if (auto owner = delegate_.lock())
        owner->enterGoodsDetail(goods);
}

void XQPostsContentCell::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    // The link carries the member's id as decimal text; a text that names no member opens nothing.
    auto id = exactMemberId(phoneNumber);
    if (!id)
        return;
    // Only the id is filled in here, so the delegate has to open the page from userId and cannot
    // count on a name or an icon.
    ATUsersModel member;
    member.userId = *id;
    if (auto owner = delegate_.lock())
        owner->enterUserPage(member);
}
