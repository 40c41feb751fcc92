/*
 * Shows one feed item as a page: an item whose type equals kPostItem becomes text in a label, and
 * any other type is embedded as a child trend detail page. updateWithTrendsModel records the item
 * and fills the author bar at once, but the body is built by showItem, which needs a loaded view;
 * viewDidLoad calls it for an item that came earlier. showItem reads item_ and itemType_, so both
 * must be set before it runs. Final frames come from viewDidLayoutSubviews.
 */
#include "Controller/Posts/XQTrendsBridgePostsViewController.h"

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Util/VexorConstants.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "core/XQTheme.h"

namespace {

// Selects the `posts` half of the item; any other type value, 0 included, selects the `trends`
// half.
constexpr int64_t kPostItem = 3;

} // namespace

std::shared_ptr<XQTrendsBridgePostsViewController> XQTrendsBridgePostsViewController::init()
{
    return kit::create<XQTrendsBridgePostsViewController>();
}

std::shared_ptr<XQTrendsDetailRootHeaderView> XQTrendsBridgePostsViewController::headView()
{
    // Made on first request, so the bar can be filled and handed to the host before this page's
    // own view loads. The width is read from the screen once, at that moment.
    if (!headView_)
        headView_ = XQTrendsDetailRootHeaderView::initWithFrame(
            {0, 0, kit::Screen::mainScreen().bounds().size.width, 88});
    return headView_;
}

std::shared_ptr<kit::TableView> XQTrendsBridgePostsViewController::tableView() const
{
    // Null for a post and until a trend page has been built, so callers must check the result.
    return detailPage_ ? detailPage_->tableView() : nullptr;
}

void XQTrendsBridgePostsViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    postLabel_ = kit::Label::create();
    postLabel_->setNumberOfLines(0);
    postLabel_->setFont(kit::Font::systemFont(16));
    postLabel_->setTextColor(XQTheme::black);
    postLabel_->setHidden(true);
    view()->addSubview(postLabel_);
    // An item set before the view loaded was only stored; this is where it gets shown.
    if (item_)
        showItem();
}

void XQTrendsBridgePostsViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    kit::Rect bounds = view()->bounds();
    if (detailPage_) {
        detailPage_->view()->setFrame(bounds);
        // A page loaded before it had its size starts at the top of its list once it has one.
        if (!atTop_ && bounds.size.height > 0) {
            // With a top inset of 64 the offset becomes -64, which puts the first row just below
            // the inset. atTop_ limits this to once per detail page, so later layout passes keep
            // the reader's scroll position.
            auto table = detailPage_->tableView();
            table->setContentOffset({0, -table->contentInset().top});
            atTop_ = true;
        }
    }
    // On a 375-wide view the text is 345 wide and starts at y 79. The height is measured for that
    // same width, so the frame fits the wrapped lines.
    postLabel_->setFrame(
        {15, 64 + 15, bounds.size.width - 30, postLabel_->sizeThatFits({bounds.size.width - 30, 0}).height});
}

void XQTrendsBridgePostsViewController::updateWithTrendsModel(const std::shared_ptr<ATTrendCoterieModel>& item)
{
    // A null item is ignored and the one already shown stays.
    if (!item)
        return;
    item_ = item;
    itemType_ = item->type;
    bool post = itemType_ == kPostItem;
    unionId_ = post ? item->posts.postsId : item->trends.trendId;
    const ATUsersModel& author = post ? item->posts.userInfo : item->trends.userInfo;
    const std::string& time = post ? item->posts.formatTime : item->trends.formatTime;
    // A post passes 0 where a trend passes its isFollow, and kPostItem where a trend passes 1.
    // headView() creates the bar when needed, so this works before viewDidLoad.
    headView()->fillUserInfo(author, time, post ? item->posts.isDel : item->trends.isDel,
                             post ? 0 : item->trends.isFollow, post ? kPostItem : 1, unionId_);
    if (isViewLoaded())
        showItem();
}

void XQTrendsBridgePostsViewController::setTrendModel(const std::shared_ptr<ATTrendCoterieModel>& item)
{
    // Compares pointers, not ids: another object with the same id still rebuilds the page, while
    // the same object keeps the current page and its scroll position.
    if (item == item_)
        return;
    updateWithTrendsModel(item);
}

void XQTrendsBridgePostsViewController::favStateChagned(const std::shared_ptr<ATTrendModel>& trend)
{
    // The last test catches a caller that passes the item's own trend, the very object showItem
    // hands to the detail page; there is nothing to copy then.
    if (!trend || !item_ || item_->trends.trendId != trend->trendId || trend.get() == &item_->trends)
        return;
    item_->trends.isFav = trend->isFav;
    item_->trends.fav = trend->fav;
}

void XQTrendsBridgePostsViewController::showItem()
{
    // The former page leaves both the view tree and the controller tree before its reference is
    // dropped; otherwise it would remain beneath the new content.
    if (detailPage_) {
        detailPage_->view()->removeFromSuperview();
        detailPage_->removeFromParentViewController();
        detailPage_.reset();
    }
    bool post = itemType_ == kPostItem;
    postLabel_->setHidden(!post);
    if (post) {
        std::string title = item_->posts.forum.title;
        // Title "A" and content "b" give two lines, "A" then "b"; without a title the line break
        // is left out, so the text does not start with a blank line.
        postLabel_->setText(title.empty() ? item_->posts.content : title + "\n" + item_->posts.content);
        // The label's height is computed only during layout, so new text needs a new pass.
        view()->setNeedsLayout();
        return;
    }
    detailPage_ = XQTrendsDetailViewController::initWithTrendsModel(
        std::shared_ptr<ATTrendModel>(item_, &item_->trends));
    detailPage_->setShowKeyboard(showKeyboard_);
    detailPage_->setDelegate(std::dynamic_pointer_cast<XQTrendsDetailViewControllerDelegate>(shared_from_this()));
    // The request for the keyboard serves one detail page; a later item does not raise it again
    // unless it is set anew.
    showKeyboard_ = false;
    addChildViewController(detailPage_);
    // Lets the next layout pass with a real height scroll the new page to its top.
    atTop_ = false;
    detailPage_->view()->setFrame(view()->bounds());
    view()->addSubview(detailPage_->view());
}
