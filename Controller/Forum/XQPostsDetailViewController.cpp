/*
 * Shows one post as a table of fixed sections, with the post, its likers, the hot replies and the
 * paged replies, above a reply bar run by a child controller. viewDidLoad registers the request
 * and asks for the first page; parseResultList keeps the post, likers and hot replies in members
 * and returns the paged replies as rows for the data source. The table methods read only from
 * these. Likes and lights show at once and are taken back when the request is refused. Row heights
 * are measured in off-screen cells and stored in the models.
 */
#include "Controller/Forum/XQPostsDetailViewController.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "Controller/Forum/XQForumListViewController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Util/VexorConstants.h"
#include "api/posts/ATPostsDelFacade.h"
#include "api/posts/ATPostsDelReplyFacade.h"
#include "api/posts/ATPostsDetailFacade.h"
#include "api/posts/ATPostsLightFacade.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "Model/Routes/MessageCenterRoutes.h"

namespace {

// The order matters: sections from kPostsDetailHotSection on can have a titled header, and
// viewForHeaderInSection finds the title by the distance from that section.
constexpr int64_t kPostsDetailPostSection = 0;
constexpr int64_t kPostsDetailLikersSection = 1;
constexpr int64_t kPostsDetailHotSection = 2;
constexpr int64_t kPostsDetailReplySection = 3;
constexpr int64_t kPostsDetailRecommendSection = 4;
constexpr double kPostsDetailSectionHeader = 33;
constexpr double kPostsDetailNoHeight = 0.01;
constexpr double kPostsDetailLikersHeight = 60;
constexpr double kPostsDetailTitleHeight = 44;

double postsDetailScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}


} // namespace

// --- Creation -----------------------------------------------------------------------------------------

std::shared_ptr<XQPostsDetailViewController> XQPostsDetailViewController::initWithPostsModel(
    std::shared_ptr<ATPostsModel> post, bool showKeyboard)
{
    // Read before post is handed on with std::move, so the id does not depend on the order in
    // which arguments are evaluated. A null post gives id 0.
    int64_t id = post ? post->postsId : 0;
    return kit::create<XQPostsDetailViewController>(std::move(post), id, showKeyboard);
}

std::shared_ptr<XQPostsDetailViewController> XQPostsDetailViewController::initWithPostsId(int64_t postsId)
{
    // Opens without a post: postsModel_ stays null until the first page brings one, so the code
    // below has to allow for that.
    return kit::create<XQPostsDetailViewController>(nullptr, postsId, false);
}

void XQPostsDetailViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQPostsDetailRoute>([](const XQPostsDetailRoute& route) {
        // The route's post is copied, so likes and the height stored on this page do not change
        // the model the route was built from. initWithPostsModel itself shares the pointer it is
        // given.
        if (route.postsModel)
            return initWithPostsModel(std::make_shared<ATPostsModel>(*route.postsModel), route.showKeyboard);
        auto page = initWithPostsId(route.postsId);
        page->setShowKeyboardWhenEnter(route.showKeyboard);
        return page;
    });
}

XQPostsDetailViewController::XQPostsDetailViewController(std::shared_ptr<ATPostsModel> post, int64_t postsId,
                                                         bool showKeyboard)
    : XQTableViewController(kit::TableViewStyle::grouped), postsModel_(std::move(post)), postsId_(postsId),
      showKeyboardWhenEnter_(showKeyboard)
{}

std::shared_ptr<XQTrendsDetailRootHeaderView> XQPostsDetailViewController::headerView()
{
    if (!headerView_) {
        headerView_ = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, postsDetailScreenWidth(), kHeaderHeight});
        // shared_from_this needs an object already held by a shared_ptr, so this getter must not
        // be called from the constructor. The same holds for replyController().
        headerView_->setDelegate(std::dynamic_pointer_cast<XQPostsDetailViewController>(shared_from_this()));
    }
    return headerView_;
}

std::shared_ptr<KQPostReplyViewController> XQPostsDetailViewController::replyController()
{
    if (!replyController_) {
        // Takes the id held at first use, narrowed to 32 bits, so post ids have to fit into
        // int32_t.
        replyController_ = KQPostReplyViewController::initWithPostsId(static_cast<int32_t>(postsId_));
        replyController_->setDelegate(std::dynamic_pointer_cast<XQPostsDetailViewController>(shared_from_this()));
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

std::vector<std::shared_ptr<ATPostsReplyModel>> XQPostsDetailViewController::replyList()
{
    // Only the pointers are copied. A height written through this list, as replyPostsFinished
    // does, reaches the very rows the table shows.
    std::vector<std::shared_ptr<ATPostsReplyModel>> out;
    for (const auto& object : dataSource()->modelArray()) {
        if (auto reply = object.as<ATPostsReplyModel>())
            out.push_back(reply);
    }
    return out;
}

// --- Appearing ----------------------------------------------------------------------------------------

void XQPostsDetailViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setDonotCache(true);
    headerScrollView_ = kit::ScrollView::create({7, 0, postsDetailScreenWidth(), kPostsDetailTitleHeight});
    headerScrollView_->setShowsHorizontalScrollIndicator(false);
    headerScrollView_->setScrollEnabled(false);
    headerScrollView_->setScrollsToTop(false);
    headerScrollView_->setPagingEnabled(true);
    headerScrollView_->setClipsToBounds(true);
    headerScrollView_->addSubview(headerView());
    navigationItem().setTitleView(headerScrollView_);
    // A post passed in fills the title bar before the request ends; parseResultList replaces it
    // later with the server's author data.
    if (postsModel_)
        headerView()->fillModelTemporary(postsModel_->userInfo, postsModel_->formatTime);
    view()->addSubview(replyController()->view());
    // The bottom inset equals the height of the reply bar, so the last reply can be scrolled clear
    // of it.
    KQUtil::change(tableView(), kit::EdgeInsets{kTopInset, 0, KQPostReplyViewController::kBarHeight, 0});
    // Has to come before requestFirstPage: it names the facade, the result type and the parameters
    // the page request is made with.
    registerPageationMethodClass<ATPostsDetailFacade, ATPostsDetailResult>(
        {{"postsId", postsId_}, {"limit", kReplyPageSize}});
    requestFirstPage();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The notification centre can hold this block longer than the page lives, so it captures a
    // weak pointer and does nothing once the page is gone.
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(weak.lock()))
            self->reportSuccussRespond();
    });
}

void XQPostsDetailViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // Tests the member and does not call replyController(), so a layout pass never creates the bar
    // by itself.
    if (replyController_)
        replyController_->placeInHost();
}

void XQPostsDetailViewController::viewWillAppear(bool animated)
{
    replyController()->ownerWillAppear();
    XQTableViewController::viewWillAppear(animated);
}

void XQPostsDetailViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    if (!showKeyboardWhenEnter_)
        return;
    replyController()->replyBecomeFirstResponseder();
    // Cleared after the first use; otherwise the keyboard would open again whenever the member
    // comes back from a screen pushed on top.
    showKeyboardWhenEnter_ = false;
}

void XQPostsDetailViewController::viewWillDisappear(bool animated)
{
    replyController()->ownerWillDisappear();
    XQTableViewController::viewWillDisappear(animated);
}

void XQPostsDetailViewController::reportSuccussRespond()
{
    KQUtil::showText("举报成功", view());
}

void XQPostsDetailViewController::backTaped()
{
    XQAnalytics::recordEventValue("postDetail", "back");
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- Loading ------------------------------------------------------------------------------------------

std::vector<kit::Object> XQPostsDetailViewController::parseResultList(const kit::Object& result)
{
    // An answer of another type gives no rows and leaves the post, the likers and the paging
    // cursor as they were.
    auto answer = result.as<ATPostsDetailResult>();
    if (!answer)
        return {};
    const ATPostsDetailModel& detail = answer->data;
    // A first page without its post (the server's fault) keeps what the page shows.
    if (currentPage() == 1 && detail.posts.postsId != 0) {
        // A new object replaces the old post. A like still waiting for its answer holds the old
        // one, and favPosts compares the two before it touches the likers row.
        postsModel_ = std::make_shared<ATPostsModel>(detail.posts);
        postsId_ = postsModel_->postsId;
        favUsersList_ = detail.favUsersList;
        hotReplyArray_.clear();
        for (const auto& reply : detail.hotReplyList)
            hotReplyArray_.push_back(std::make_shared<ATPostsReplyModel>(reply));
        recommendArray_.clear();
        headerView()->fillUserInfo(postsModel_->userInfo, postsModel_->formatTime, postsModel_->isDel, detail.isFollow,
                                   3, postsId_);
    }
    // Set for every page, even a first page without its post, because the next request continues
    // from this cursor.
    setLastId(detail.lastId);
    // A later page skips replies already shown (one sent from here meanwhile, or a shifted page).
    std::set<int32_t> shown;
    // On the first page the set stays empty, so replies still held from before the refresh do not
    // hide the fresh ones. On later pages, with 11, 12 and 13 shown and an answer of 13 and 14,
    // only 14 is returned.
    if (currentPage() > 1) {
        for (const auto& reply : replyList())
            shown.insert(reply->postsReplyId);
    }
    std::vector<kit::Object> rows;
    for (const auto& reply : detail.replyList) {
        if (shown.count(reply.postsReplyId) == 0)
            rows.emplace_back(std::make_shared<ATPostsReplyModel>(reply));
    }
    return rows;
}

// --- Table --------------------------------------------------------------------------------------------

int64_t XQPostsDetailViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // The count is fixed and empty sections report zero rows, so the section constants stay valid
    // whatever the post has.
    return 5;
}

int64_t XQPostsDetailViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    switch (section) {
    case kPostsDetailPostSection: return 1;
    // All likers share one row, so the section has either that row or none.
    case kPostsDetailLikersSection: return favUsersList_.empty() ? 0 : 1;
    case kPostsDetailHotSection: return static_cast<int64_t>(hotReplyArray_.size());
    case kPostsDetailReplySection: return static_cast<int64_t>(dataSource()->modelArray().size());
    case kPostsDetailRecommendSection: return static_cast<int64_t>(recommendArray_.size());
    default: return 0;
    }
}

std::shared_ptr<ATPostsReplyModel> XQPostsDetailViewController::replyAt(const kit::IndexPath& indexPath)
{
    // Every section other than the hot one is read from the paged replies, so callers check the
    // section first. A row outside its list gives null, which covers index paths that outlived a
    // reload.
    if (indexPath.section == kPostsDetailHotSection) {
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= hotReplyArray_.size())
            return nullptr;
        return hotReplyArray_[static_cast<size_t>(indexPath.row)];
    }
    auto& rows = dataSource()->modelArray();
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return nullptr;
    return rows[static_cast<size_t>(indexPath.row)].as<ATPostsReplyModel>();
}

std::shared_ptr<kit::TableViewCell> XQPostsDetailViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                       const kit::IndexPath& indexPath)
{
    auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(shared_from_this());
    switch (indexPath.section) {
    case kPostsDetailPostSection: {
        auto cell = std::dynamic_pointer_cast<XQPostsContentCell>(
            tableView.dequeueReusableCellWithIdentifier(XQPostsContentCell::kReuseIdentifier));
        if (!cell) {
            cell = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                     XQPostsContentCell::kReuseIdentifier);
            // Set only when the cell is made; a reused cell comes from this page's table and
            // already has the delegate.
            cell->setDelegate(self);
        }
        cell->fillModel(postsModel_);
        return cell;
    }
    case kPostsDetailLikersSection: {
        auto cell = std::dynamic_pointer_cast<XQFavUsersCell>(
            tableView.dequeueReusableCellWithIdentifier(XQFavUsersCell::kReuseIdentifier));
        if (!cell) {
            cell = XQFavUsersCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                 XQFavUsersCell::kReuseIdentifier);
            cell->setDelegate(self);
        }
        // The list and the count are separate values: the row gets the members held here and the
        // post's own total, or 0 while there is no post.
        cell->fillFavUsersList(favUsersList_, postsModel_ ? postsModel_->fav : 0);
        return cell;
    }
    case kPostsDetailHotSection:
    case kPostsDetailReplySection: {
        auto cell = std::dynamic_pointer_cast<XQPostsReplyCell>(
            tableView.dequeueReusableCellWithIdentifier(XQPostsReplyCell::kReuseIdentifier));
        if (!cell) {
            cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                   XQPostsReplyCell::kReuseIdentifier);
            cell->setContainerView(view());
            cell->setDelegate(self);
        }
        cell->fillModel(replyAt(indexPath));
        return cell;
    }
    default:
        // Recommendations are never filled on this page.
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
    }
}

double XQPostsDetailViewController::postHeight()
{
    if (!postsModel_)
        return 0;
    // Any height from 1 up counts as already measured. Layout asks for heights often, and this
    // keeps it from filling the measuring cell each time.
    if (postsModel_->height >= 1)
        return postsModel_->height;
    // A reference into the map, so assigning the new cell also stores it and one measuring cell
    // serves all later calls. The static cast below relies on this identifier being used for this
    // cell type alone.
    auto& cell = offscreenCells()[XQPostsContentCell::kHeightIdentifier];
    if (!cell)
        cell = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                 XQPostsContentCell::kHeightIdentifier);
    auto measuring = std::static_pointer_cast<XQPostsContentCell>(cell);
    measuring->fillModelForHeight(postsModel_);
    postsModel_->height = measuring->cellHeight();
    return postsModel_->height;
}

double XQPostsDetailViewController::replyHeight(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return 0;
    // The height lives in the reply, not in the row, so it stays right when rows are added or the
    // table is reloaded.
    if (reply->height >= 1)
        return reply->height;
    // Shares the map with the post's measuring cell under its own key; the two must stay different
    // because each is cast to its own cell type.
    auto& cell = offscreenCells()["XQPostsReplyCellForHeight"];
    if (!cell)
        cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQPostsReplyCellForHeight");
    auto measuring = std::static_pointer_cast<XQPostsReplyCell>(cell);
    measuring->fillModelForHeight(reply);
    reply->height = measuring->cellHeight();
    return reply->height;
}

std::optional<double> XQPostsDetailViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                           const kit::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kPostsDetailPostSection: return postHeight();
    // Agrees with numberOfRowsInSection: no likers means no row and no height.
    case kPostsDetailLikersSection: return favUsersList_.empty() ? 0 : kPostsDetailLikersHeight;
    case kPostsDetailHotSection:
    case kPostsDetailReplySection: return replyHeight(replyAt(indexPath));
    default: return 0;
    }
}

// Rows placed by a lower bound only grow when measured: the rows below move down, and no row that
// was below the screen before slides into view unmeasured. So opening a page of 200 replies measures
// the few rows it shows.
std::optional<double> XQPostsDetailViewController::estimatedHeightForRowAtIndexPath(kit::TableView&,
                                                                                    const kit::IndexPath& indexPath)
{
    // Only the paged replies are estimated, as they are the section that grows with each page.
    if (indexPath.section != kPostsDetailReplySection)
        return std::nullopt;
    auto reply = replyAt(indexPath);
    // Once a reply is measured no estimate is offered, since its true height is already stored in
    // the model.
    if (!reply || reply->height >= 1)
        return std::nullopt;
    return XQPostsReplyCell::heightWithoutText(reply->images.size(), postsDetailScreenWidth());
}

std::optional<double> XQPostsDetailViewController::heightForHeaderInSection(kit::TableView& tableView, int64_t section)
{
    if (section < kPostsDetailHotSection)
        return kPostsDetailNoHeight;
    // Uses the same row test as viewForHeaderInSection. The two must change together, or a title
    // would lose its room or an empty section would show a blank strip.
    return numberOfRowsInSection(tableView, section) > 0 ? kPostsDetailSectionHeader : kPostsDetailNoHeight;
}

std::optional<double> XQPostsDetailViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return kPostsDetailNoHeight;
}

std::shared_ptr<kit::View> XQPostsDetailViewController::viewForHeaderInSection(kit::TableView& tableView,
                                                                               int64_t section)
{
    if (section < kPostsDetailHotSection || numberOfRowsInSection(tableView, section) == 0)
        return nullptr;
    static const char* const titles[] = {"最热评论", "全部评论", "推荐"};
    double w = postsDetailScreenWidth();
    auto header = kit::View::create({15, 0, w - 15, kPostsDetailSectionHeader});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create({15, 0, w - 15, kPostsDetailSectionHeader});
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(XQTheme::grayText);
    // Section 3 gives index 3 - 2 = 1, the title of all replies. The check at the top keeps the
    // index from going below 0.
    label->setText(titles[section - kPostsDetailHotSection]);
    header->addSubview(label);
    return header;
}

void XQPostsDetailViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kPostsDetailLikersSection) {
        XQAnalytics::recordEventValue("goodsDetail", "favorList");
        // The userId field carries the id of the post here, not of a member.
        push(ScreenRouter::shared().make(XQFansListRoute{.typeId = 4, .userId = postsId_}));
        return;
    }
    if (indexPath.section != kPostsDetailHotSection && indexPath.section != kPostsDetailReplySection)
        return;
    // A tap on a hot or a paged reply aims the reply bar at it, by its id and its author's name. A
    // row that no longer exists does nothing.
    if (auto reply = replyAt(indexPath))
        replyController()->replyPostsWithReplyId(reply->postsReplyId, reply->userInfo.userName);
}

// --- The post cell ------------------------------------------------------------------------------------

void XQPostsDetailViewController::favPosts(const std::shared_ptr<ATPostsModel>& post)
{
    XQAnalytics::recordEventValue("goodsDetail", "favor");
    if (!post || !isLogin())
        return;
    // The value after the tap, since the cell has already switched it. It is copied so that the
    // answer can be compared with the state this request was sent for.
    int32_t likedNow = post->isFav;
    std::weak_ptr<ATPostsModel> weakPost = post;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The cell has switched the like; a refusal or a failure puts the earlier state back (the service
    // shows the server's message).
    XQCommonService::sharedInstance().favPosts(*post, view(), [weakPost, weak, likedNow](bool accepted) {
        auto model = weakPost.lock();
        // When isFav has changed since, the member has tapped again or the state was reset, and
        // undoing this request would overwrite the newer choice.
        if (accepted || !model || model->isFav != likedNow)
            return;
        // Reverses the flag and the count together: a refused like with isFav 1 and fav 8 goes
        // back to 0 and 7, a refused unlike with 0 and 7 to 1 and 8. The lower bound keeps the
        // count from going negative.
        model->isFav = likedNow ? 0 : 1;
        model->fav = std::max(0, model->fav + (likedNow ? -1 : 1));
        auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(weak.lock());
        // A refresh may have put another model in place while the request ran. The likers then
        // come from the newer answer and are left alone.
        if (!self || self->postsModel_ != model)
            return;
        self->changeFavUsers(model->isFav != 0);
    });
    // Shows the change in the likers row without waiting for the answer; the callback above calls
    // the same method with the opposite value if the like is refused.
    changeFavUsers(likedNow != 0);
}

// Puts the member first in the likers row, or takes every entry of the member out; then shows the
// post's row (its bar) and the likers row again.
void XQPostsDetailViewController::changeFavUsers(bool liked)
{
    auto me = loginMemberId();
    ATUsersModel profile = KQUserManager::sharedInstance().getUserInfo();
    // The login id comes first and the id in the stored profile is used only when there is none.
    int32_t myId = me ? *me : profile.userId;
    std::vector<ATUsersModel> users;
    // The member's own entries are dropped even for a like, which prevents duplicates. With
    // members 5 and 9 and own id 9, a like gives 9, 5 and an unlike leaves 5.
    for (const auto& user : favUsersList_) {
        if (user.userId != myId)
            users.push_back(user);
    }
    if (liked) {
        // Without an id the new entry would not match myId on a later unlike and would stay in the
        // row.
        if (profile.userId == 0)
            profile.userId = myId;
        users.insert(users.begin(), profile);
    }
    favUsersList_ = std::move(users);
    tableView()->reloadData();
}

void XQPostsDetailViewController::enterTopic(const ATForumModel& forum)
{
    XQAnalytics::recordEventValue("postDetail", "title");
    push(XQForumTopicPage(forum));
}

void XQPostsDetailViewController::enterGoodsDetail(const ATGoodsModel& goods)
{
    XQAnalytics::recordEventValue("goodsDetail", "goods");
    push(ScreenRouter::shared().make(
        XQGoodsDetailRoute{.model = goods, .goodsId = goods.goodsId, .title = goods.title}));
}

void XQPostsDetailViewController::enterUserPage(const ATUsersModel& user)
{
    XQAnalytics::recordEventValue("goodsDetail", "avatar");
    push(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user, .userId = user.userId}));
}

void XQPostsDetailViewController::enterMyPage(const ATUsersModel& user)
{
    enterUserPage(user);
}

// --- Replies ------------------------------------------------------------------------------------------

void XQPostsDetailViewController::postsReplyCellDelete(XQPostsReplyCell&,
                                                       const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    KQUtil::showHud(view());
    ATPostsDelReplyFacade().delReplypostsReplyId(
        reply->postsReplyId, reply->postsId,
        [weak](std::shared_ptr<ATPostsDelReplyResult> result, std::optional<kit::Error> error,
               std::shared_ptr<const kit::Json>) {
            auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(weak.lock());
            if (!self)
                return;
            KQUtil::hideHud(self->view());
            // Shown for success and failure alike: the server's message when there is an answer,
            // else the error's description, else an empty text.
            KQUtil::showText(result ? result->msg : (error ? error->description : ""), self->view());
            // The first page is loaded again, not just one row removed, because the deleted reply
            // may also stand among the hot replies, which are rebuilt only from that page.
            if (result && result->status == 200)
                self->requestFirstPage();
        });
}

void XQPostsDetailViewController::postsReplyCellLighten(XQPostsReplyCell&,
                                                        const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return;
    // A refresh can drop this reply before the answer comes, so the callback does not keep it
    // alive.
    std::weak_ptr<ATPostsReplyModel> weakReply = reply;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATPostsLightFacade().lightpostsReplyId(
        reply->postsReplyId, reply->postsId,
        [weak, weakReply](std::shared_ptr<ATPostsLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
            auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(weak.lock());
            // Success needs no work, because the cell already shows the light. Only a refusal or a
            // failed request goes on to the message and the take-back.
            if (!self || (result && result->status == 200))
                return;
            KQUtil::showText(result ? result->msg : (error ? error->description : ""), self->view());
            // The cell showed the light at once; take it back.
            if (XQReplyCellFields::of(weakReply.lock().get()).takeBackLight())
                self->tableView()->reloadData();
        });
}

void XQPostsDetailViewController::replyPostsUser(XQPostsReplyCell& cell)
{
    // The cell is turned into its current index path, so this acts exactly like a tap on the row.
    // A cell the table no longer shows gives none and is ignored.
    auto indexPath = tableView()->indexPathForCell(cell);
    if (indexPath)
        didSelectRowAtIndexPath(*tableView(), *indexPath);
}

bool XQPostsDetailViewController::isOwner()
{
    auto me = loginMemberId();
    // False while nobody is logged in and while the post has not been loaded, so both cases count
    // as not being the author.
    return postsModel_ && me && *me == postsModel_->userInfo.userId;
}

void XQPostsDetailViewController::replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return;
    // Goes after the replies loaded so far, even if the server has more. When a later page brings
    // the same id, parseResultList leaves it out.
    dataSource()->modelArray().emplace_back(reply);
    // The scroll goes to where the new row really is: every reply above it is measured first.
    for (const auto& row : replyList())
        replyHeight(row);
    auto table = tableView();
    // The reload comes before the scroll, since the table has to know the new row first. With 20
    // replies before, the list now holds 21 and the scroll goes to row 20.
    table->reloadData();
    int64_t last = static_cast<int64_t>(dataSource()->modelArray().size()) - 1;
    if (last >= 0)
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(last, kPostsDetailReplySection),
                                      kit::TableViewScrollPosition::middle, true);
}

// --- Author bar ---------------------------------------------------------------------------------------

void XQPostsDetailViewController::deleteTrendsType(int64_t, int64_t)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    KQUtil::showHud(view());
    // The arguments of the method are ignored; the post deleted is the one this page shows, by
    // postsId_.
    ATPostsDelFacade().delpostsId(static_cast<int32_t>(postsId_), [weak](std::shared_ptr<ATPostsDelResult> result,
                                                                         std::optional<kit::Error> error,
                                                                         std::shared_ptr<const kit::Json>) {
        auto self = std::dynamic_pointer_cast<XQPostsDetailViewController>(weak.lock());
        if (!self)
            return;
        KQUtil::hideHud(self->view());
        // A refusal keeps the page open with the message on it; neither the delegate nor the
        // navigation stack hears of it.
        if (!result || result->status != 200) {
            KQUtil::showText(result ? result->msg : (error ? error->description : ""), self->view());
            return;
        }
        // The delegate is told before the page leaves the stack. The pop can release the stack's
        // hold on the page, but self keeps it alive until this block ends.
        if (auto owner = self->delegate_.lock())
            owner->postsDetailViewControllerDeletePostsSuccess(self->postsModel_);
        if (auto nav = self->navigationController())
            nav->popViewControllerAnimated(true);
    });
}

void XQPostsDetailViewController::headerViewDidPopToRoot()
{
    XQAnalytics::recordEventValue("postDetail", "homepage");
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void XQPostsDetailViewController::push(const std::shared_ptr<kit::ViewController>& controller)
{
    auto nav = navigationController();
    // A null controller is skipped, so callers can pass on what the router or XQForumTopicPage
    // returns without checking it first.
    if (nav && controller)
        nav->pushViewController(controller, true);
}
