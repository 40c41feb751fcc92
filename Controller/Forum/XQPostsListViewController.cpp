/*
 * Shows one topic's posts in a two-section table, with local uploads on top and posts from the
 * server below. viewDidLoad registers the paged request, parseResultList turns its answers into
 * shared ATPostsModel rows, and the table methods read them back through postAt. publishPosts adds
 * an upload controller whose bar fills a row of section 0; removePublish later puts a post at the
 * head of the list or clears the upload. Bar events are traced to their upload by the bar's
 * address. An opened detail page gets the list as delegate, so a deletion there drops the row
 * here.
 */
#include "Controller/Forum/XQPostsListViewController.h"

#include <algorithm>

#include "Controller/Forum/XQPostsDetailViewController.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Tools/Compose/XQPostsUploadController.h"
#include "Util/VexorConstants.h"
#include "api/posts/ATPostsListFacade.h"
#include "api/posts/ATPostsListModel.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ui/XQTableViewCell.h"

namespace {

constexpr const char* kPostsUploadIdent = "XQPostsListUploadCell";
// One event name serves the whole list; the second argument of each record call tells the actions
// apart, such as "cell", "sayMore", "goods" or "back".
constexpr const char* kPostsListEvent = "topicDetail";

// A plain subtitle cell that hosts an upload's progress bar.
class XQPostsListUploadCell final : public XQTableViewCell {
protected:
    // The constructor is protected, so kit's creation helper needs friendship to build the cell.
    friend class kit::Creation;
    XQPostsListUploadCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
        : XQTableViewCell(style, std::move(reuseIdentifier))
    {}
    void setup() override
    {
        XQTableViewCell::setup();
        // A tap on an upload row does nothing in didSelectRowAtIndexPath, so the row shows no
        // highlight either.
        setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    }
};

} // namespace

std::shared_ptr<XQPostsListViewController> XQPostsListViewController::initWithModel(const ATForumModel& model,
                                                                                    XQPostsListType type)
{
    return kit::create<XQPostsListViewController>(model, type);
}

XQPostsListViewController::XQPostsListViewController(ATForumModel model, XQPostsListType type)
    : forumModel_(std::move(model)), postsListType_(type)
{
    // The id is kept apart from the model because parseResultList replaces forumModel_ with the
    // server's record, while requests and the cache name go on using this one.
    forumId_ = forumModel_.forumId;
}

// Gives each topic and list type its own cache: for forumId 12 and a type of value 1 the name is
// the prefix followed by "121".
std::string XQPostsListViewController::cacheFileName()
{
    return kCachePrefix + std::to_string(forumId_) + std::to_string(static_cast<int32_t>(postsListType_));
}

void XQPostsListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    auto table = tableView();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table), kit::EdgeInsets{0, 0, kBottomInset, 0});
    // The facade and its parameters must be registered before requestFirstPage, which has nothing
    // to ask for without them. The parameters are fixed here, with 20 posts to a page.
    registerPageationMethodClass<ATPostsListFacade, ATPostsListResult>(
        {{"limit", 20}, {"forumId", forumId_}, {"type", static_cast<int32_t>(postsListType_)}});
    requestFirstPage();
    auto empty = emptyView();
    // The shared placeholder is built at screen size, so it is fitted to this view before being
    // laid over the table. It stays hidden until updateEmptyView decides otherwise.
    empty->setFrame(view()->bounds());
    view()->addSubview(empty);
    // The observer holds the page weakly: the page keeps the token, and a strong capture could
    // keep the page alive for as long as the observer is registered.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = std::static_pointer_cast<XQPostsListViewController>(weak.lock()))
            self->reportSuccussRespond();
    });
}

void XQPostsListViewController::viewWillAppear(bool animated)
{
    // The bar belongs to the navigation controller and is shared by its pages, so one that hid it
    // would leave it hidden here. It is restored without animation.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    XQTableViewController::viewWillAppear(animated);
}

// Built on first use and then reused, because updateEmptyView may ask for it at any row count.
std::shared_ptr<kit::View> XQPostsListViewController::emptyView()
{
    if (emptyView_)
        return emptyView_;
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    emptyView_ = kit::View::create();
    emptyView_->setFrame({0, 0, screen.width, screen.height});
    emptyView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto picture = kit::ImageView::create();
    picture->setImage(kit::Image::named("19_postlistempty"));
    // The picture's natural size centres it horizontally and puts its top a quarter down the
    // screen. On a 400 by 800 screen, a picture 200 wide lands at x 100, y 200.
    const kit::Size natural = picture->sizeThatFits({0, 0});
    picture->setFrame({(screen.width - natural.width) / 2, screen.height / 4, natural.width, natural.height});
    // Flexible side margins keep the picture centred when the view's width changes.
    picture->setAutoresizingMask(kit::Autoresizing::flexibleLeftMargin | kit::Autoresizing::flexibleRightMargin);
    emptyView_->addSubview(picture);
    emptyView_->setHidden(true);
    return emptyView_;
}

// Returns null for a row outside the list or one holding another type, so callers must check.
// heightForRowAtIndexPath stores the measured height through the returned pointer.
std::shared_ptr<ATPostsModel> XQPostsListViewController::postAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATPostsModel>();
}

// Returns copies in row order, skipping rows of another type; changing them does not change the
// list.
std::vector<ATPostsModel> XQPostsListViewController::postsArray()
{
    std::vector<ATPostsModel> posts;
    for (const auto& row : dataSource()->modelArray())
        if (auto post = row.as<ATPostsModel>())
            posts.push_back(*post);
    return posts;
}

std::vector<kit::Object> XQPostsListViewController::parseResultList(const kit::Object& result)
{
    // An answer of another type yields no rows and leaves the forum, the last id and loadOver_ as
    // they were.
    auto answer = result.as<ATPostsListResult>();
    if (!answer)
        return {};
    const ATPostsListModel& data = answer->data;
    // The forum record is taken from the first page alone; later pages add just posts and move the
    // last id on.
    if (currentPage() == 1) {
        // From here on updateEmptyView may show the placeholder; before a first page has been
        // parsed, an empty table just means that nothing has arrived yet.
        loadOver_ = true;
        forumModel_ = data.forum;
        // A record without an id is no topic: the page keeps the one it was opened with.
        if (forumModel_.forumId == 0)
            forumModel_.forumId = static_cast<int32_t>(forumId_);
        // The delegate is told after the id has been repaired, so it never receives a forum with
        // id 0 while the page has a real one.
        if (auto owner = delegate_.lock())
            owner->setupAndShowExpandView(forumModel_);
    }
    // Set for every page, since the position in the server's list moves with each answer.
    setLastId(data.lastId);
    std::vector<kit::Object> rows;
    rows.reserve(data.list.size());
    // Each post gets its own shared object, which lets a row keep its measured height between
    // table calls.
    for (const auto& post : data.list)
        rows.emplace_back(std::make_shared<ATPostsModel>(post));
    return rows;
}

void XQPostsListViewController::requestFinished()
{
    XQTableViewController::requestFinished();
}

void XQPostsListViewController::reportSuccussRespond()
{
    KQUtil::showText("举报成功", view());
}

// --- Table ---------------------------------------------------------------------------------------------

int64_t XQPostsListViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

// Shows the placeholder when both counts are zero: one upload and no posts keeps it hidden, as
// does the reverse.
void XQPostsListViewController::updateEmptyView(size_t uploads, size_t posts)
{
    if (loadOver_)
        emptyView()->setHidden(uploads > 0 || posts > 0);
}

int64_t XQPostsListViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    const size_t uploads = uploadPostsArray_.size();
    const size_t posts = dataSource()->modelArray().size();
    // The table asks for row counts on each reload, so updating here keeps the placeholder in step
    // with the rows. Both counts are passed whichever section is asked about.
    updateEmptyView(uploads, posts);
    return static_cast<int64_t>(section == 0 ? uploads : section == 1 ? posts : 0);
}

std::optional<double> XQPostsListViewController::heightForRowAtIndexPath(kit::TableView& tableView,
                                                                         const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return kUploadRowHeight;
    auto post = postAt(indexPath.row);
    if (!post)
        return 0.0;
    // A height below 1 means not yet measured. The prototype cell is laid out once and the result
    // kept in the post, so code that changes a post's content or the row width must reset the
    // height to have it measured again.
    if (post->height < 1) {
        auto cell = cellForReuseidentifier<XQPostsListCell>(XQPostsListCell::kHeightIdentifier);
        // Before layout the table can have zero width, which would give a useless measurement; the
        // screen's width stands in for it.
        const double width = tableView.bounds().size.width > 0 ? tableView.bounds().size.width
                                                               : kit::Screen::mainScreen().bounds().size.width;
        post->height = heightForPrototype(*cell, kit::Object(post), width);
    }
    return post->height;
}

std::shared_ptr<kit::TableViewCell> XQPostsListViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = tableView.dequeueOrMake<XQPostsListUploadCell>(kPostsUploadIdent,
                                                                   kit::TableViewCellStyle::subtitle);
        if (indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(uploadPostsArray_.size())) {
            // The bar belongs to the upload controller, not to the cell, so its progress survives
            // cell reuse. Its frame is reset to fill the row from the content view's origin.
            auto bar = uploadPostsArray_[static_cast<size_t>(indexPath.row)]->cell();
            kit::Rect frame = bar->frame();
            frame.origin = {0, 0};
            frame.size.width = tableView.bounds().size.width;
            frame.size.height = kUploadRowHeight;
            bar->setFrame(frame);
            cell->contentView()->addSubview(bar);
        }
        return cell;
    }
    auto cell = tableView.dequeueOrMake<XQPostsListCell>(XQPostsListCell::kReuseIdentifier,
                                                         kit::TableViewCellStyle::defaultStyle);
    auto self = kit::sharedFrom(this);
    // The delegate first: the cell hands it to its goods group while filling.
    cell->setDelegate(std::weak_ptr<XQPostsListCellDelegate>(std::shared_ptr<XQPostsListCellDelegate>(self)));
    if (auto post = postAt(indexPath.row))
        cell->fillModel(kit::Object(post));
    return cell;
}

void XQPostsListViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    if (indexPath.section != 1)
        return;
    // Opening a post needs a login. Without one the login box is shown over the current top
    // controller and no visit is recorded.
    if (!isLogin()) {
        auto box = XQLoginBoxViewController::shareInstance();
        box->show();
        box->setTopController(topViewController());
        return;
    }
    XQAnalytics::recordEventVersion2Value(kPostsListEvent, "cell");
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto post = postAt(indexPath.row);
    if (!post)
        return;
    pushDetail(*post, false);
}

// Shared by a tap on a row and by the reply action, which differ in whether the keyboard opens.
// The route carries both the post and its id.
void XQPostsListViewController::pushDetail(const ATPostsModel& post, bool showKeyboard)
{
    auto screen = ScreenRouter::shared().make(
        XQPostsDetailRoute{.postsModel = post, .postsId = post.postsId, .showKeyboard = showKeyboard});
    // The list hears of a deletion on the page to drop the row.
    if (auto page = std::dynamic_pointer_cast<XQPostsDetailViewController>(screen))
        page->setDelegate(std::weak_ptr<XQPostsDetailViewControllerDelegate>(kit::sharedFrom(this)));
    pushOnTop(screen);
}

// The detail page reports through a pointer; a null one is dropped and the rest goes to the
// overload that edits the rows.
void XQPostsListViewController::postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post)
{
    if (post)
        postsDetailViewControllerDeletePostsSuccess(*post);
}

// Pushes through the top controller's navigation controller rather than this page's own. Nothing
// happens when there is no top controller, no navigation controller or no screen.
void XQPostsListViewController::pushOnTop(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto nav = top ? top->navigationController() : nullptr;
    if (nav && screen)
        nav->pushViewController(screen, true);
}

// --- Cell actions --------------------------------------------------------------------------------------

void XQPostsListViewController::enterMyPage(const ATUsersModel& user)
{
    pushOnTop(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user, .userId = user.userId}));
}

void XQPostsListViewController::enterDetailShowKeyboard(const ATPostsModel& posts)
{
    XQAnalytics::recordEventVersion2Value(kPostsListEvent, "sayMore");
    pushDetail(posts, true);
}

// Without a login the tap is ignored silently, unlike a tap on a row, which brings up the login
// box.
void XQPostsListViewController::goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods)
{
    if (!isLogin())
        return;
    XQAnalytics::recordEventVersion2Value(kPostsListEvent, "goods");
    pushOnTop(ScreenRouter::shared().make(
        XQGoodsDetailRoute{.model = goods, .goodsId = goods.goodsId, .title = goods.title}));
}

void XQPostsListViewController::postsDetailViewControllerDeletePostsSuccess(const ATPostsModel& posts)
{
    auto& rows = dataSource()->modelArray();
    // Rows are matched by postsId, not by object, so any copy of the post identifies its row.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const kit::Object& row) {
        auto post = row.as<ATPostsModel>();
        return post && post->postsId == posts.postsId;
    });
    if (it != rows.end())
        rows.erase(it);
    // Reloading also recounts the rows, which brings up the placeholder when the last post has
    // gone.
    reloadData();
}

// --- Local publishing ----------------------------------------------------------------------------------

void XQPostsListViewController::publishPosts(std::vector<std::shared_ptr<XQTagImageModel>> tagImages,
                                             std::string content, std::vector<std::string> atUsers,
                                             std::vector<ATGoodsModel> goodsArray)
{
    auto self = kit::sharedFrom(this);
    auto upload = XQPostsUploadController::initWithTagImages(std::move(tagImages), std::move(content),
                                                             std::move(atUsers), std::move(goodsArray), self);
    // Without a controller there is nothing to track, so neither the array nor the table changes.
    if (!upload)
        return;
    // The bar refers to the page weakly, while uploadPostsArray_ holds the upload strongly and so
    // keeps it alive until removeUpload.
    upload->cell()->setDelegate(std::weak_ptr<XQPublishCellDelegate>(std::shared_ptr<XQPublishCellDelegate>(self)));
    uploadPostsArray_.push_back(upload);
    refreshPublishPostsUI();
}

void XQPostsListViewController::refreshPublishPostsUI()
{
    // All bars are detached before the reload so that a reused cell does not keep the bar of
    // another row; cellForRowAtIndexPath then attaches each to its new cell.
    for (const auto& upload : uploadPostsArray_)
        upload->cell()->removeFromSuperview();
    // Uploads may be added before the view exists. They stay in the array and the table reads them
    // once it loads.
    if (!isViewLoaded())
        return;
    tableView()->reloadSections({0}, kit::TableViewRowAnimation::automatic);
    updateEmptyView(uploadPostsArray_.size(), dataSource()->modelArray().size());
}

// The argument must not refer to an element of uploadPostsArray_ itself, because std::erase
// compares against it while moving elements. Callers pass a pointer held elsewhere.
void XQPostsListViewController::removeUpload(const std::shared_ptr<XQPostsUploadController>& controller)
{
    controller->cell()->removeFromSuperview();
    std::erase(uploadPostsArray_, controller);
    refreshPublishPostsUI();
}

// Has two separate modes: with onlyInsert it adds the post and leaves the uploads alone; otherwise
// it clears the upload and ignores the model.
void XQPostsListViewController::removePublish(const std::shared_ptr<XQPostsUploadController>& controller,
                                              const ATPostsModel& model, bool onlyInsert)
{
    if (onlyInsert) {
        auto& rows = dataSource()->modelArray();
        // A pull since the publish may have brought the post already: it is listed once.
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const kit::Object& row) {
            auto posts = row.as<ATPostsModel>();
            return posts && posts->postsId == model.postsId;
        });
        if (listed)
            return;
        // The new post goes in front of all loaded rows, wherever the server's order would put it.
        rows.insert(rows.begin(), kit::Object(std::make_shared<ATPostsModel>(model)));
        if (!isViewLoaded())
            return;
        auto table = tableView();
        table->reloadData();
        // The resting top lies above zero by the inset: with a top inset of 64 the offset is -64,
        // which shows the new row in full.
        table->setContentOffset({0, -table->contentInset().top}, true);
        return;
    }
    // The share panel is a single shared object and may be showing this upload's bar, so it is
    // closed before the bar goes away.
    auto share = XQPublishShareView::sharedInstance();
    if (share->isShow())
        share->hide();
    if (!controller)
        return;
    controller->cell()->removeFromSuperview();
    // The user may already have deleted the upload from its bar; the check avoids a needless
    // second removal and reload.
    if (std::find(uploadPostsArray_.begin(), uploadPostsArray_.end(), controller) != uploadPostsArray_.end())
        removeUpload(controller);
}

// Compares addresses, since each bar is one view object owned by its upload. Null means the upload
// has left the array, and callers then do nothing.
std::shared_ptr<XQPostsUploadController> XQPostsListViewController::controllerOf(XQPublishCell& cell) const
{
    for (const auto& upload : uploadPostsArray_)
        if (upload->cell().get() == &cell)
            return upload;
    return nullptr;
}

void XQPostsListViewController::refresh(XQPublishCell& cell)
{
    if (auto upload = controllerOf(cell))
        upload->publish();
}

void XQPostsListViewController::deleteCell(XQPublishCell& cell)
{
    cell.removeFromSuperview();
    // The local pointer keeps the upload, and with it the bar behind the reference, alive while
    // the array drops its own.
    if (auto upload = controllerOf(cell))
        removeUpload(upload);
}

void XQPostsListViewController::tapBackButton()
{
    XQAnalytics::recordEventVersion2Value(kPostsListEvent, "back");
    XQTableViewController::tapBackButton();
}

void XQPostsListViewController::publishCellPopShareView(XQPublishCell& cell)
{
    auto upload = controllerOf(cell);
    if (!upload)
        return;
    auto bar = upload->cell();
    auto share = XQPublishShareView::sharedInstance();
    auto self = kit::sharedFrom(this);
    // The panel is shared, so its delegate is set at each opening; otherwise choices would go to
    // whichever page used it last.
    share->setDelegate(std::weak_ptr<XQPublishShareViewDelegate>(std::shared_ptr<XQPublishShareViewDelegate>(self)));
    auto superview = bar->superview();
    if (!superview)
        return;
    auto window = bar->window();
    // The bar's frame is relative to its cell, but the panel is placed in window coordinates. A
    // bar at y 0 in a row that starts 300 down the window is passed as y 300.
    const kit::Rect frame = window ? superview->convertRect(bar->frame(), window.get()) : bar->frame();
    share->showWith(bar, frame, true);
}

void XQPostsListViewController::publishShareViewToTarget(XQShareTarget target,
                                                         const std::shared_ptr<XQPublishCell>& cell)
{
    if (!cell)
        return;
    // The panel may outlast the upload; a choice made after its removal finds no controller and is
    // dropped.
    if (auto upload = controllerOf(*cell))
        upload->sharePostsToTarget(static_cast<int64_t>(target));
}

// Passes the panel's closing on to the bar it was opened for, without looking up the upload, so it
// also works after the upload was removed.
void XQPostsListViewController::publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell)
{
    if (cell)
        cell->hide();
}
