/*
 * Loads one of a member's topic lists page by page and shows it in a table. viewDidLoad registers
 * the request and asks for the first page; parseResultList turns an answer into post or topic rows
 * and reports the totals to the delegate, and requestFinished decides whether the empty notice
 * shows. Rows are kit::Object values around shared models of two possible types, so their readers
 * cast and handle a failed cast. Row heights are remembered in the models themselves, and new
 * screens go through push.
 */
#include "Controller/Me/XQMyTopicViewController.h"

#include "Model/Routes/ForumRoutes.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "View/Me/XQMyTopicCell.h"
#include "api/forum/ATForumMyFacade.h"
#include "core/AppDelegate.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "ui/XQEmptyNotice.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace {

// Used both for the measuring prototype and for the displayed cells, so a height is computed with
// the same kind of cell that is later shown.
constexpr const char* kMyTopicRowIdent = "XQForumCell";

} // namespace

// Creation goes through kit::create because the object must be owned by a shared_ptr:
// weak_from_this and shared_from_this are used later.
std::shared_ptr<XQMyTopicViewController> XQMyTopicViewController::init(int64_t userId, XQMyTopicType type)
{
    return kit::create<XQMyTopicViewController>(userId, type);
}

XQMyTopicViewController::XQMyTopicViewController(int64_t userId, XQMyTopicType type) : userId_(userId), type_(type) {}

// The number is the raw type plus 1, as in the request. The created list (raw 0) of member 42
// gives "XQMyTopicViewController_1_42".
std::string XQMyTopicViewController::cacheFileName()
{
    // Named per member: the same list of another member never reads this one's rows.
    return "XQMyTopicViewController_" + std::to_string(static_cast<int32_t>(type_) + 1) + "_" + std::to_string(userId_);
}

void XQMyTopicViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    view()->addSubview(emptyView());
    setDonotCache(true);
    // The enum counts from 0 and the server from 1, so participate (raw 1) is sent as 2.
    // Registration has to precede requestFirstPage, which relies on the class and parameters given
    // here.
    registerPageationMethodClass<ATForumMyFacade, ATForumMyResult>(
        {{"userId", userId_}, {"type", static_cast<int32_t>(type_) + 1}});
    requestFirstPage();
    // The top inset lets the first row start below the navigation bar.
    // XQPersonalForumViewController calls the same helper with a top inset of 0, because it places
    // the lists below its own title bar.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
}

// Built on first use and then reused, so viewDidLoad and requestFinished work on the same view.
// The first build reads the bounds of view().
std::shared_ptr<kit::View> XQMyTopicViewController::emptyView()
{
    if (emptyView_)
        return emptyView_;
    auto notice = makeEmptyNotice(view()->bounds(), "暂无话题，快去看看有什么话题~", -142);
    auto empty = notice.view;
    auto label = notice.label;
    auto button = kit::create<kit::Button>();
    button->setTitle("去看看", kit::ControlState::normal);
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(XQTheme::theme);
    button->layer().setCornerRadius(4);
    button->setClipsToBounds(true);
    // The controller owns the notice, which owns the button and its action. A strong pointer in
    // that action would close the circle and keep the screen alive for good.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    button->addTarget(kit::weakAction(weak, &XQMyTopicViewController::enterForumList),
                      kit::ControlEvents::touchUpInside);
    empty->addSubview(button);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        make.top().equalTo(kit::bottomAnchor(label)).offset(38);
        make.width().equalTo(120.0);
        make.height().equalTo(40.0);
    });
    emptyView_ = empty;
    return emptyView_;
}

// An answer of another type yields no rows and leaves the delegate's totals and the last id
// untouched.
std::vector<kit::Object> XQMyTopicViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATForumMyResult>();
    std::vector<kit::Object> rows;
    if (!answer)
        return rows;
    const auto& data = answer->data;
    // Each answer carries all three totals, whichever list asked for it, so any of the lists can
    // refresh the whole set. The delegate is weak and may already be gone.
    if (auto delegate = delegate_.lock())
        delegate->myTopicViewControllerUpdate(data.createNum, data.joinNum, data.followNum);
    setLastId(data.lastId);
    // Participated lists read posts, the other two read forums. Each item is copied into a shared
    // model of its own, which is also where heightForRowAtIndexPath later stores the height.
    if (type_ == XQMyTopicType::participate) {
        for (const auto& post : data.posts)
            rows.emplace_back(std::make_shared<ATPostsModel>(post));
    } else {
        for (const auto& topic : data.forums)
            rows.emplace_back(std::make_shared<ATForumModel>(topic));
    }
    return rows;
}

void XQMyTopicViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    // With nobody logged in the optional is empty and own stays false. The notice therefore shows
    // only for zero rows on the member's own list; another member's empty list stays blank.
    const auto me = loginMemberId();
    bool own = me && *me == userId_;
    emptyView()->setHidden(!(dataSource()->modelArray().empty() && own));
}

void XQMyTopicViewController::tapBackButton()
{
    XQAnalytics::recordEventValue("myTopic", "back");
    XQTableViewController::tapBackButton();
}

void XQMyTopicViewController::enterForumList()
{
    XQAnalytics::recordEventValue("myTopic", "see");
    // The navigation controller is held in a local before the pop, and the steps after it use only
    // shared objects, since this screen may have left the stack by then. The notification goes out
    // last, when the first tab is already selected.
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (navigation)
        navigation->popViewControllerAnimated(false);
    if (auto app = AppDelegate::shared())
        app->selectTabIndex(0);
    kit::NotificationCenter::defaultCenter().post("kNotificationLookForTopicTaped");
}

// Entry point for the detail page; a null post is ignored and anything else goes to the overload
// below.
void XQMyTopicViewController::postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post)
{
    if (post)
        postsDetailViewControllerDeletePostsSuccess(*post);
}

void XQMyTopicViewController::postsDetailViewControllerDeletePostsSuccess(const ATPostsModel& post)
{
    // A reference, so the erase below changes the list the table reads from. Rows that are not
    // posts fail the cast and are skipped.
    auto& rows = dataSource()->modelArray();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto model = rows[i].as<ATPostsModel>();
        if (model && model->postsId == post.postsId) {
            // The model goes first and the table row second, so that numberOfRowsInSection already
            // gives the reduced count when the table asks. Returning at once matters too, because
            // the erase shifts the later rows under the loop index.
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            tableView()->deleteRowsAtIndexPaths({kit::IndexPath::forRow(static_cast<int64_t>(i), 0)},
                                                kit::TableViewRowAnimation::none);
            return;
        }
    }
}

int64_t XQMyTopicViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQMyTopicViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    const kit::Object& row = rows[static_cast<size_t>(path.row)];
    // Points into the row's shared model, so writing through it keeps the height for later calls.
    double* height = nullptr;
    if (auto post = row.as<ATPostsModel>())
        height = &post->height;
    else if (auto topic = row.as<ATForumModel>())
        height = &topic->height;
    if (!height)
        return 0.0;
    // Zero means not measured yet. The first call lays out a prototype at screen width and stores,
    // say, 88; the next call returns 88 without measuring. A change to a model's content needs the
    // height set back to 0.
    if (*height == 0) {
        auto prototype = cellForReuseidentifier<XQMyTopicCell>(kMyTopicRowIdent);
        *height = heightForPrototype(*prototype, row, kit::Screen::mainScreen().bounds().size.width);
    }
    return *height;
}

std::shared_ptr<kit::TableViewCell> XQMyTopicViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                   const kit::IndexPath& path)
{
    auto cell = table.dequeueOrMake<XQMyTopicCell>(kMyTopicRowIdent, kit::TableViewCellStyle::defaultStyle);
    const auto& rows = dataSource()->modelArray();
    // The table needs a cell in any case, so a row outside the list still returns one, just
    // without filling it.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

void XQMyTopicViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Indexed by the raw enum value, so the order must stay create, participate, follow, and a new
    // list type needs an entry here.
    static const char* const kRowEvents[] = {"createTopic", "participateTopic", "followTopic"};
    XQAnalytics::recordEventVersion2Value("myTopic", kRowEvents[static_cast<size_t>(type_)]);
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    const kit::Object& row = rows[static_cast<size_t>(path.row)];
    if (type_ == XQMyTopicType::participate) {
        if (auto post = row.as<ATPostsModel>()) {
            // The screen is made here and pushed separately, which leaves room to set the delegate
            // before it appears. If it does not take such a delegate, the cast gives null and the
            // screen is pushed without one.
            auto screen = ScreenRouter::shared().make(
                XQPostsDetailRoute{.postsModel = *post, .postsId = post->postsId, .showKeyboard = false});
            // The list hears of a deletion to drop the row.
            if (auto page = std::dynamic_pointer_cast<XQPostsDetailDelegateTarget>(screen))
                page->setDelegate(std::dynamic_pointer_cast<XQMyTopicViewController>(shared_from_this()));
            push(screen);
        }
        return;
    }
    auto topic = row.as<ATForumModel>();
    if (!topic)
        return;
    // An audit outside the known states opens nothing.
    switch (forumAuditStatus(topic->audit).value_or(static_cast<XQForumAuditStatus>(-1))) {
    case XQForumAuditStatus::unChecked:
        kit::AlertView::makeWithTitle("话题审核中", "请耐心等待", {}, "好")->show();
        break;
    case XQForumAuditStatus::checked:
        push(ScreenRouter::shared().make(XQForumTopicRoute{.model = *topic, .forumId = topic->forumId}));
        break;
    case XQForumAuditStatus::checkFailed:
        // An empty reason becomes nullopt, so the alert has no message instead of an empty one.
        kit::AlertView::makeWithTitle(
            "未通过审核", topic->reason.empty() ? std::nullopt : std::optional<std::string>(topic->reason), {}, "好")
            ->show();
        break;
    default: break;
    }
}

// Does nothing without a top controller, its navigation controller or a screen. Unlike
// enterForumList it does not fall back to this controller's own navigation, so a host must call
// setTopViewController before rows can open anything.
void XQMyTopicViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}
