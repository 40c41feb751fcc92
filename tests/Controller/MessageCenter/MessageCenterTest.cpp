// The message centre through the program's start-up: its openers, pages, taps, dots, the quick
// reply composer's sends and faults, the fans lists, and the centre's pictures.
#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/Discover/XQDiscoverViewController.h"
#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMessageFavViewController.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Controller/MessageCenter/XQQuickReplyViewController.h"
#include "View/MessageCenter/XQMessageQuickReplyCell.h"
#include "View/MessageCenter/XQMessageReplyCell.h"
#include "kit/base/Text.h"
#include "kit/ui/WebBrowserViewController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "Tools/Pictures/ZPKAssetCell.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "View/Editor/ZPKOverlayImageView.h"
#include "ui/XQDoneButton.h"
#include "View/Discover/XQDiscoverCells.h"
#include "View/Base/XQFansListCell.h"
#include "api/AppSettings.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "core/ScreenRouter.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"
#include "ui/XQFollowButtonView.h"

namespace {

constexpr int64_t kMember = 10001;

sandbox::Fault faultOf(sandbox::Fault::Kind kind)
{
    sandbox::Fault fault;
    fault.kind = kind;
    return fault;
}

// The class name of a shown screen.
std::string screenName(const std::shared_ptr<kit::ViewController>& screen)
{
    if (!screen)
        return std::string();
    const kit::ViewController& shown = *screen;
    return kit::typeName(typeid(shown));
}

class MessageCenterTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "message-centre"; }
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AppTest::TearDown();
    }
    void releaseScreens() override { delegate_.reset(); }

    void launch(int64_t userId = kMember)
    {
        sandbox();
        login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    std::shared_ptr<kit::NavigationController> discoverNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 1 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[1]) : nullptr;
    }

    // The discover tab by a tap on "发现", its answers in; its message entrances row.
    std::shared_ptr<XQDiscoverTwoCell> openEntrances()
    {
        auto bar = delegate_->tabbarController()->tabBar();
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "发现")));
        settle();
        auto nav = discoverNavigation();
        auto screen = nav ? std::dynamic_pointer_cast<XQDiscoverViewController>(nav->viewControllers().front()) : nullptr;
        if (!screen)
            return nullptr;
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen->rooms().has_value();
        }));
        answersIn();
        auto grid = screen->collectionView();
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(0, 2), kit::CollectionViewScrollPosition::centeredVertically,
                                      false);
        grid->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQDiscoverTwoCell>(grid->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 2)));
    }

    void answersIn()
    {
        for (int i = 0; i < 5; ++i) {
            runUntilIdle();
            advance(0.1);
        }
        settle();
    }

    std::shared_ptr<kit::ViewController> top() { return discoverNavigation()->topViewController(); }

    std::shared_ptr<XQMessageViewController> openCentre(int page)
    {
        auto two = openEntrances();
        if (!two)
            return nullptr;
        auto button = page == 0 ? two->notifyButton() : page == 1 ? two->interactButton() : two->chatButton();
        EXPECT_TRUE(kiv_test::tapView(button));
        answersIn();
        return std::dynamic_pointer_cast<XQMessageViewController>(top());
    }

    std::vector<std::string> eventValues(const std::string& name)
    {
        std::vector<std::string> out;
        for (const auto& e : events()) {
            if (e.name != name)
                continue;
            auto attributes = kit::Json::parse(e.attributes, nullptr, false);
            out.push_back(attributes.is_object() ? attributes.value("version_2", attributes.value("version_1", ""))
                                                 : "");
        }
        return out;
    }

    std::shared_ptr<kit::View> navText(const std::string& text)
    {
        auto bar = discoverNavigation()->navigationBar();
        bar->window()->layoutIfNeeded();
        return kit::testing::findViewByText(bar, text);
    }

    // The screen that presents over the discover stack now (the stack itself or a screen holding
    // it), or the stack when nothing is presented.
    std::shared_ptr<kit::ViewController> presenter()
    {
        auto nav = discoverNavigation();
        for (std::shared_ptr<kit::ViewController> candidate :
             {std::static_pointer_cast<kit::ViewController>(nav),
              std::static_pointer_cast<kit::ViewController>(delegate_->tabbarController()),
              std::static_pointer_cast<kit::ViewController>(delegate_->rootNavController()),
              delegate_->window()->rootViewController()})
            if (candidate && candidate->presentedViewController())
                return candidate;
        return nav;
    }

    void setUploadSwitches(kit::Json switches) { sandbox().server().store().put("upload_switches", std::move(switches)); }

    std::shared_ptr<KivAppDelegate> delegate_;
};

TEST_F(MessageCenterTest, EachDiscoverEntranceOpensItsPageAskedForBeforeThePush)
{
    launch();
    struct Case {
        int page;
        const char* list; // nullptr: the chat list asks its own service
        const char* event;
    };
    const Case cases[] = {{0, "/notice/officials", "notice"}, {1, "/notice/trendsReply", "reply"}, {2, nullptr, "fav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto two = openEntrances();
        ASSERT_TRUE(two);
        const size_t before = c.list ? sandbox_->requestLog(c.list).size() : 0;
        const size_t shown = eventValues("noticeCenter").size();
        auto button = c.page == 0 ? two->notifyButton() : c.page == 1 ? two->interactButton() : two->chatButton();
        ASSERT_TRUE(kiv_test::tapView(button));
        answersIn();
        auto centre = std::dynamic_pointer_cast<XQMessageViewController>(top());
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->title(), "消息中心");
        EXPECT_EQ(centre->shownPage(), c.page);
        EXPECT_EQ(centre->titleScrollView()->currentPage(), c.page);
        if (c.list) {
            EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog(c.list).size() > before; }));
            answersIn();
            EXPECT_EQ(sandbox_->requestLog(c.list).size(), before + 1) << "one first page, asked before the push";
        }
        auto values = eventValues("noticeCenter");
        ASSERT_GT(values.size(), shown);
        EXPECT_EQ(values.back(), c.event);
        // A swipe across the pages does nothing.
        auto pages = centre->mutilController()->scrollView();
        const double x = pages->contentOffset().x;
        auto window = pages->window();
        const double y = pages->convertPoint(pages->bounds().center(), nullptr).y;
        kit::testing::drag(window, {300, y}, {20, y}, 0.3);
        answersIn();
        EXPECT_EQ(pages->contentOffset().x, x);
        EXPECT_EQ(centre->shownPage(), c.page);
        discoverNavigation()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MessageCenterTest, TitleTapsChangePagesAndLeavingHidesTheMessageDots)
{
    launch();
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    struct Tap {
        const char* title;
        int page;
        const char* event;
    };
    for (const Tap& t : {Tap{"互动", 1, "reply"}, Tap{"私信", 2, "fav"}, Tap{"私信", 2, "fav"}, Tap{"通知", 0, "notice"}}) {
        SCOPED_TRACE(t.title);
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), t.title)));
        answersIn();
        EXPECT_EQ(centre->shownPage(), t.page);
        EXPECT_EQ(eventValues("noticeCenter").back(), t.event);
    }
    // The message dots of the discover tab and the tab bar light, then go when the centre is left.
    auto& dots = XQDotService::sharedInstance();
    std::vector<std::shared_ptr<kit::View>> lit;
    for (const auto& keys : std::vector<std::vector<std::string>>{
             {"officialNum", "trendsReplyNum", "trendsFavNum", "XQLeanCloudKey_chatParentDotNum", "identifyNum"},
             {"trendsReplyNum", "trendsFavNum"}}) {
        auto found = dots.commonKeysDotViewDict().find(XQDotService::combinedKey(keys));
        if (found == dots.commonKeysDotViewDict().end())
            continue;
        found->second->setHidden(false);
        lit.push_back(found->second);
    }
    ASSERT_FALSE(lit.empty()) << "the discover tab registers the message parent dots";
    ASSERT_TRUE(kiv_test::tapBackItem(centre));
    answersIn();
    for (const auto& dot : lit)
        EXPECT_TRUE(dot->isHidden());
    EXPECT_FALSE(dots.commKeyFocusDict()[std::string(XQLeanCloudKey) + XQChatInnerDotKey]);
}

TEST_F(MessageCenterTest, ReplyRowsTakeTheirCellAndTheirTapsReachTheCentre)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto page = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() >= 20 && !page->isRequestFirstPage(); }));
    auto table = page->tableView();
    std::shared_ptr<XQMessageQuickReplyCell> deleted, live;
    for (int64_t row = 0; row < page->tableView()->numberOfRowsInSection(0) && (!deleted || !live); ++row) {
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        auto notice = page->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        ASSERT_TRUE(cell && notice);
        auto quick = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(cell);
        EXPECT_EQ(quick != nullptr, XQMessageReplyViewController::canQuickReply(*notice)) << row;
        EXPECT_GE(notice->height, quick ? 110.5 : 80.5) << "measured once, kept on the notice";
        if (quick && notice->isDel > 0 && !deleted)
            deleted = quick;
        if (quick && notice->isDel == 0 && !live)
            live = quick;
    }
    ASSERT_TRUE(deleted && live) << "the sample has answerable rows with and without a deleted comment";
    const size_t before = eventValues("noticeCenter").size();
    table->scrollToRowAtIndexPath(*table->indexPathForCell(*deleted), kit::TableViewScrollPosition::middle, false);
    ASSERT_TRUE(kiv_test::tapView(deleted->replyButton()));
    answersIn();
    EXPECT_EQ(top(), centre) << "回复 on a deleted comment does nothing";
    EXPECT_EQ(eventValues("noticeCenter").size(), before);
    table->scrollToRowAtIndexPath(*table->indexPathForCell(*live), kit::TableViewScrollPosition::middle, false);
    ASSERT_TRUE(kiv_test::tapView(live->replyButton()));
    answersIn();
    auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->noticeModel().noticeTrendsId, live->noticeModel()->noticeTrendsId);
    auto values = eventValues("noticeCenter");
    // "quickReply" comes before the centre's leaving records the page again on its return.
    EXPECT_NE(std::find(values.begin() + static_cast<long>(before), values.end(), "quickReply"), values.end());
}

// A tapped row opens what its notice names: a page pushed on the discover stack, an http(s)
// address in the browser over it, or nothing; a tapped avatar opens the writer's page.
TEST_F(MessageCenterTest, TappedRowsAndAvatarsOpenWhatTheirNoticeNames)
{
    launch();
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    auto nav = discoverNavigation();
    auto expected = [](const std::optional<XQMessageTarget>& target) {
        if (!target)
            return std::string();
        return target->isWeb() ? "browser " + target->webUrl : target->className;
    };
    // What the tap brought up (as `expected` names it), put away again.
    auto shownAndBack = [&]() {
        answersIn();
        std::string shown;
        auto holder = presenter();
        if (auto presented = std::dynamic_pointer_cast<kit::NavigationController>(holder->presentedViewController())) {
            auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(presented->topViewController());
            shown = browser ? "browser " + browser->url() : "presented";
            holder->dismissViewController(false);
        } else if (top() != centre) {
            shown = screenName(top());
            nav->popToViewController(centre, false);
        }
        settle();
        return shown;
    };
    auto showRow = [&](kit::TableView& table, int64_t row) {
        table.scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table.layoutIfNeeded();
        return table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    };

    // Notices: rows until one of each outcome has shown.
    auto notices = centre->noticeController();
    ASSERT_TRUE(waitFor([&] { return !notices->dataSource()->modelArray().empty() && !notices->isRequestFirstPage(); }));
    answersIn();
    std::set<std::string> outcomes;
    const int64_t noticeRows = static_cast<int64_t>(notices->dataSource()->modelArray().size());
    for (int64_t row = 0; row < noticeRows && outcomes.size() < 3; ++row) {
        SCOPED_TRACE("notice row " + std::to_string(row));
        auto notice = notices->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATUsersNoticeModel>();
        ASSERT_TRUE(notice);
        const std::string want = expected(XQMessageTargets::noticeTarget(*notice));
        auto cell = showRow(*notices->tableView(), row);
        ASSERT_TRUE(cell);
        // The row's text side, away from a follow button at its right end.
        kit::testing::tapAt(cell->window(), cell->convertPoint({cell->bounds().width() * 0.4, 20}, nullptr));
        runUntilIdle();
        EXPECT_EQ(shownAndBack(), want);
        outcomes.insert(want.empty() ? "nothing" : want.rfind("browser ", 0) == 0 ? "browser" : "page");
    }
    EXPECT_EQ(outcomes.size(), 3u) << "the sample's notices open a page, an address, and nothing";

    // Replies: a row's tap and its writer's avatar.
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "互动")));
    answersIn();
    auto replies = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return replies->dataSource()->modelArray().size() >= 10 && !replies->isRequestFirstPage(); }));
    answersIn();
    int opened = 0;
    for (int64_t row = 0; row < 10; ++row) {
        SCOPED_TRACE("reply row " + std::to_string(row));
        auto notice = replies->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        ASSERT_TRUE(notice);
        // The text and the avatar of either kind of reply row.
        auto parts = [&]() -> std::pair<std::shared_ptr<kit::View>, std::shared_ptr<kit::View>> {
            auto cell = showRow(*replies->tableView(), row);
            if (auto plain = std::dynamic_pointer_cast<XQMessageReplyCell>(cell))
                return {plain->titleLabel(), plain->imgView()};
            if (auto quick = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(cell))
                return {quick->titleLabel(), quick->headerView()};
            return {nullptr, nullptr};
        };
        // A finger on the row's text (a label: the row under it takes the tap).
        auto text = parts().first;
        ASSERT_TRUE(text);
        kit::testing::tapAt(text->window(), text->convertPoint(text->bounds().center(), nullptr));
        runUntilIdle();
        const std::string want = expected(XQMessageTargets::replyTarget(*notice));
        EXPECT_EQ(shownAndBack(), want);
        opened += want.empty() ? 0 : 1;
        ASSERT_TRUE(kiv_test::tapView(parts().second));
        EXPECT_EQ(shownAndBack(), expected(XQMessageTargets::memberTarget(notice->userInfo)));
    }
    EXPECT_GT(opened, 0);
}

// Each answerable kind sends to its endpoint with the notice's ids.
TEST_F(MessageCenterTest, TheComposerSendsEachKindToItsEndpoint)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    struct Case {
        int32_t type;
        const char* path;
        std::vector<std::pair<const char*, std::string>> params;
        bool pictures;
    };
    const std::vector<Case> cases{
        {4, "/trend/addReply", {{"trendReplyId", "200101"}, {"trendId", "2001"}, {"images", ""}}, true},
        {14, "/posts/addReply", {{"replyId", "200101"}, {"postsId", "2001"}}, true},
        {12, "/sell/addReply", {{"sellReplyId", "200101"}, {"sellId", "2001"}}, true},
        {11, "/news/addReply", {{"newsReplyId", "200101"}, {"newsId", "2001"}}, true},
        {7, "/identify/reply", {{"question", "0"}, {"identifyReplyId", "200101"}, {"identifyId", "2001"}}, true},
        {27, "/goods/addReply", {{"scoreReplyId", "200101"}, {"scoreId", "2001"}, {"goodsId", "3009"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ATNoticeTrendsModel notice;
        notice.type = c.type;
        notice.trendsId = 2001;
        notice.trendsReplyId = 200101;
        notice.userInfo.userName = "潮流小鹿";
        notice.scoreDetail.goodsId = 3009;
        centre->enterQuickReply(notice);
        answersIn();
        auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->imagesContainerView()->superview() != nullptr, c.pictures);
        EXPECT_EQ(composer->placeHolderLabel()->text(), "回复潮流小鹿");
        ASSERT_TRUE(composer->contentTextView()->isFirstResponder());
        const size_t tokens = sandbox_->requestLog("/client/qiNiuToken").size();
        const size_t sent = sandbox_->requestLog(c.path).size();
        ASSERT_TRUE(kit::testing::typeText("  同款已入  "));
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton())) << "a second tap while sending";
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(c.path).size() > sent; }));
        answersIn();
        EXPECT_EQ(sandbox_->requestLog("/client/qiNiuToken").size(), tokens + 1) << "the token comes first, once";
        ASSERT_EQ(sandbox_->requestLog(c.path).size(), sent + 1) << "a double tap sends once";
        auto params = requestParams(c.path).back();
        for (const auto& [key, value] : c.params)
            EXPECT_EQ(kit::json::text(params, key), value) << key;
        EXPECT_EQ(kit::json::text(params, "content"), "  同款已入  ") << "sent as typed";
        EXPECT_FALSE(params.contains("report"));
        EXPECT_EQ(params.contains("images"), c.pictures);
        while (top() != centre && discoverNavigation()->viewControllers().size() > 2) {
            discoverNavigation()->popViewControllerAnimated(false);
            settle();
        }
        advance(2.0); // the toast of the send has gone
        settle();
    }
}

TEST_F(MessageCenterTest, TheComposerChecksItsTextAndAsksBeforeLeaving)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    ATNoticeTrendsModel notice;
    notice.type = 0;
    notice.trendsId = 2001;
    notice.trendsReplyId = 200101;
    struct Case {
        std::string text;
        const char* alert;
    };
    std::string emoji500, emoji501;
    for (int i = 0; i < 500; ++i)
        emoji500 += "👟";
    emoji501 = emoji500 + "👟";
    const Case cases[] = {{"   ", "内容不能为空"}, {"", "内容不能为空"}, {emoji501, "内容长度不能超过500字"},
                          {" " + emoji500 + " ", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        centre->enterQuickReply(notice);
        answersIn();
        auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
        ASSERT_TRUE(composer);
        const size_t sent = sandbox_->requestLog("/trend/addReply").size();
        if (!c.text.empty())
            ASSERT_TRUE(kit::testing::typeText(c.text));
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        answersIn();
        EXPECT_EQ(kiv_test::takeAlert().message, c.alert);
        if (*c.alert) {
            EXPECT_EQ(top(), composer);
            EXPECT_EQ(sandbox_->requestLog("/trend/addReply").size(), sent);
            // Back with a text (or nothing typed) asks only when something would be lost.
            ASSERT_TRUE(kiv_test::tapBackItem(composer));
            answersIn();
            auto asked = kiv_test::takeAlert();
            EXPECT_EQ(asked.message, composer->contentTextView()->text().empty() ? "" : "退出编辑？");
            if (top() == composer) {
                discoverNavigation()->popViewControllerAnimated(false);
                settle();
            }
        } else {
            EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog("/trend/addReply").size() > sent; }))
                << "500 emoji pass";
        }
        while (discoverNavigation()->viewControllers().size() > 2) {
            discoverNavigation()->popViewControllerAnimated(false);
            settle();
        }
        advance(2.0); // the toast of the case has gone
        settle();
    }
}

// Pictures come from the album the add slot opens, ticked in the grid and handed over by the tag
// editor's "完成": four, then two more up to six, when the slot goes; all six are uploaded and
// sent with the reply (whose answer the fault table covers).
TEST_F(MessageCenterTest, PicturesPickedFromTheAlbumUpToSixGoWithTheReply)
{
    kit::AssetsLibrary::setSeedsSampleLibrary(false);
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    const std::string folder = kit::files::join(kit::AssetsLibrary::libraryFolder(), "Camera Roll");
    ASSERT_TRUE(kit::files::makeFolders(folder));
    for (int i = 0; i < 7; ++i) {
        kit::ImageContext context({120, 90}, true, 1);
        context.canvas().fillRect({0, 0, 60, 90}, kit::Color::fromRGB255(40 * i, 80, 200 - 20 * i));
        const std::string path = kit::files::join(folder, "p" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, 1));
        kit::files::setModificationDate(path, 1000 + i);
    }
    launch();
    ZPKConsole::resetForTesting();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto page = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() >= 20 && !page->isRequestFirstPage(); }));
    answersIn();
    // A live reply to a trend that is still there (kind 0: pictures allowed), by its "回复".
    auto trendExists = [&](int64_t trendId) {
        for (const auto& trend : kit::json::list(sandbox_->server().store().get("trend"), "trends"))
            if (kit::json::integer(trend, "trendId") == trendId)
                return true;
        return false;
    };
    auto table = page->tableView();
    std::shared_ptr<XQMessageQuickReplyCell> live;
    for (int64_t row = 0; row < table->numberOfRowsInSection(0) && !live; ++row) {
        auto notice = page->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        if (!notice || notice->type != 0 || notice->isDel > 0 || !trendExists(notice->trendsId))
            continue;
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        live = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
    }
    ASSERT_TRUE(live) << "the sample has a live reply to a trend";
    ASSERT_TRUE(kiv_test::tapView(live->replyButton()));
    answersIn();
    auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    ASSERT_TRUE(composer);
    auto nav = discoverNavigation();

    // Ticks `count` tiles of the grid the add slot opens, then its done button and the editor's "完成".
    auto pick = [&](int count, int64_t room) {
        ASSERT_TRUE(composer->addImageButton()->superview()) << "the add slot shows";
        ASSERT_TRUE(kiv_test::tapView(composer->addImageButton()));
        settle();
        auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(presenter()->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->maximumImagesCount, room);
        auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker->topViewController()); };
        for (int i = 0; i < 100 && !(grid() && grid()->isLoaded()); ++i) {
            waitFor([&] { return grid() && grid()->isLoaded(); }, 0.1);
            advance(0.3);
            settle();
        }
        ASSERT_TRUE(grid() && grid()->isLoaded());
        ASSERT_EQ(grid()->zpkAssets().size(), 7u);
        int ticked = 0;
        auto gridTable = grid()->tableView();
        gridTable->window()->layoutIfNeeded();
        for (int64_t row = 0; ticked < count + 1 && row < gridTable->numberOfRowsInSection(0); ++row) {
            gridTable->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::none, false);
            gridTable->window()->layoutIfNeeded();
            auto cell = grid()->cellForRow(row);
            ASSERT_TRUE(cell) << row;
            for (const auto& overlay : cell->overlayViewArray()) {
                if (ticked == count + 1 || !overlay->superview())
                    break;
                // The tick's target, the tile's bottom right corner.
                const kit::Rect b = overlay->bounds();
                const double side = ZPKOverlayImageView::kTargetSide;
                kit::testing::tapAt(overlay->window(),
                                    overlay->convertPoint({b.maxX() - side / 2, b.maxY() - side / 2}, nullptr));
                runUntilIdle();
                ++ticked;
            }
        }
        EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), std::min<int64_t>(count, room))
            << "a tick past the room left is refused";
        ASSERT_TRUE(kiv_test::tapView(grid()->doneButton()));
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return std::dynamic_pointer_cast<XQPhotoTagEditViewController>(picker->topViewController()) != nullptr;
        }));
        settle();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(picker->topViewController()->view(), "完成")));
        answersIn();
        EXPECT_FALSE(presenter()->presentedViewController());
    };
    pick(4, 6);
    ASSERT_EQ(composer->imageModelArray().size(), 4u);
    for (size_t i = 0; i < composer->imageViewArray().size(); ++i)
        EXPECT_EQ(composer->imageViewArray()[i]->isHidden(), i >= 4) << i;
    pick(2, 2);
    ASSERT_EQ(composer->imageModelArray().size(), 6u);
    EXPECT_FALSE(composer->addImageButton()->superview()) << "no add slot at six";

    ASSERT_TRUE(kiv_test::tapView(composer->contentTextView()));
    ASSERT_TRUE(kit::testing::typeText("六张实拍"));
    const size_t uploads = sandbox_->requestLog("/storage/upload").size();
    const size_t sent = sandbox_->requestLog("/trend/addReply").size();
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return sandbox_->requestLog("/trend/addReply").size() > sent;
    }));
    answersIn();
    EXPECT_EQ(sandbox_->requestLog("/storage/upload").size(), uploads + 6);
    auto images = kit::Json::parse(kit::json::text(requestParams("/trend/addReply").back(), "images"), nullptr, false);
    ASSERT_TRUE(images.is_array());
    ASSERT_EQ(images.size(), 6u);
    for (const auto& image : images)
        EXPECT_NE(image.value("url", "").find("/storage/"), std::string::npos);
    kit::AssetsLibrary::setSeedsSampleLibrary(true);
}

// A refused token, a token answer without data, a refused or lost upload and a refused reply stop
// the send with a message and keep the screen, its text and its picture; only an accepted reply
// toasts and pops. A retry sends again only what the storage did not confirm.
TEST_F(MessageCenterTest, EveryFaultOfASendKeepsTheReply)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int32_t trendsId;
        bool sent;
        bool pops;
    };
    const std::vector<Case> cases{
        {"token refused", [&] { setUploadSwitches({{"tokenRefused", "今日发布次数已用完"}}); }, 2001, false, false},
        {"token without data", [&] { setUploadSwitches({{"tokenWithoutData", true}}); }, 2001, false, false},
        {"upload refused", [&] { setUploadSwitches({{"refuseKeysContaining", {"w20h20"}}}); }, 2001, false, false},
        {"upload answer lost",
         [&] { sandbox_->server().setFault("/storage/upload", faultOf(sandbox::Fault::Kind::drop)); }, 2001,
         false, false},
        {"reply refused", [] {}, 999999, true, false},
        {"success", [] {}, 2001, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUploadSwitches(kit::Json::object());
        sandbox_->server().clearFaults();
        ATNoticeTrendsModel notice;
        notice.type = 0;
        notice.trendsId = c.trendsId;
        notice.trendsReplyId = 0;
        centre->enterQuickReply(notice);
        answersIn();
        auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
        ASSERT_TRUE(composer);
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromHex(0x01C2C3), {20, 20}, 1);
        composer->addTagImages({picture});
        ASSERT_TRUE(kit::testing::typeText("好看"));
        c.arrange();
        KQUtil::clearRecentToasts();
        const size_t uploads = sandbox_->requestLog("/storage/upload").size();
        const size_t sent = sandbox_->requestLog("/trend/addReply").size();
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return !composer->doingSendRely() || top() != composer;
        }));
        answersIn();
        EXPECT_EQ(sandbox_->requestLog("/trend/addReply").size(), sent + (c.sent ? 1 : 0));
        EXPECT_FALSE(KQUtil::recentToasts().empty()) << "every end is told";
        EXPECT_EQ(top() != composer, c.pops);
        if (!c.pops) {
            EXPECT_EQ(composer->contentTextView()->text(), "好看");
            EXPECT_EQ(composer->imageModelArray().size(), 1u);
            EXPECT_TRUE(kit::testing::findViewsOfClass<kit::View>(composer->view()).size() > 0);
        }
        if (std::string(c.what) == "upload refused") {
            // Mended, the retry sends the picture again and the reply goes.
            setUploadSwitches(kit::Json::object());
            ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
            ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/trend/addReply").size() > sent; }));
            answersIn();
            EXPECT_EQ(sandbox_->requestLog("/storage/upload").size(), uploads + 2);
            auto images = kit::Json::parse(kit::json::text(requestParams("/trend/addReply").back(), "images"), nullptr,
                                           false);
            ASSERT_TRUE(images.is_array() && images.size() == 1);
            EXPECT_NE(images[0].value("url", "").find("/storage/"), std::string::npos);
        }
        while (discoverNavigation()->viewControllers().size() > 2) {
            discoverNavigation()->popViewControllerAnimated(false);
            settle();
        }
        advance(2.0); // the toast of the case has gone
        settle();
    }
}

TEST_F(MessageCenterTest, FansListsAskTheirKindAndKeepOneMembersPage)
{
    launch();
    struct Case {
        int32_t kind;
        const char* path;
        const char* title;
        std::vector<std::string> keys;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases{
        {0, "/notice/fans", "新的粉丝", {"userId"}, {"trendId"}},
        {1, "/users/follow", "关注", {"userId"}, {"trendId"}},
        {2, "/notice/fans", "粉丝", {"userId"}, {"trendId"}},
        {3, "/trend/favList", "喜欢TA的", {"trendId", "type"}, {"userId"}},
        {4, "/trend/favList", "喜欢TA的", {"trendId", "type"}, {"userId"}},
    };
    auto nav = delegate_->rootNavController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t before = sandbox_->requestLog(c.path).size();
        auto list = std::dynamic_pointer_cast<XQFansListViewController>(
            ScreenRouter::shared().make(XQFansListRoute{.typeId = c.kind, .userId = c.kind >= 3 ? 2001 : kMember}));
        ASSERT_TRUE(list);
        nav->pushViewController(list, false);
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(c.path).size() > before && !list->isRequestFirstPage(); }));
        answersIn();
        EXPECT_EQ(list->title(), c.title);
        ASSERT_EQ(sandbox_->requestLog(c.path).size(), before + 1);
        auto params = requestParams(c.path).back();
        for (const auto& key : c.keys)
            EXPECT_TRUE(params.contains(key)) << key;
        for (const auto& key : c.absent)
            EXPECT_FALSE(params.contains(key)) << key;
        auto table = list->tableView();
        EXPECT_EQ(list->numberOfSectionsInTableView(*table), c.kind == 0 || c.kind == 2 ? 2 : 1);
        if (c.kind == 2) {
            EXPECT_EQ(list->newFansArray().size(), 1u);
            EXPECT_GE(list->dataSource()->modelArray().size(), 20u);
            EXPECT_EQ(*list->heightForHeaderInSection(*table, 0), 40);
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Member A's cached first page never shows for member B.
    auto a = XQFansListViewController::initWithTypeId(2, kMember);
    nav->pushViewController(a, false);
    ASSERT_TRUE(waitFor([&] { return !a->dataSource()->modelArray().empty() && !a->isRequestFirstPage(); }));
    ASSERT_FALSE(a->dataSource()->modelArray().empty());
    const std::string aName = a->cacheFileName();
    nav->popViewControllerAnimated(false);
    settle();
    login(10002);
    auto b = XQFansListViewController::initWithTypeId(2, kMember);
    EXPECT_NE(b->cacheFileName(), aName);
    EXPECT_TRUE(b->dataSource()->modelArray().empty());
}

// On a fan's row: a follow, an unfollow asked first (cancelled, then confirmed), and a follow the
// server refuses, which flips back with the server's words.
TEST_F(MessageCenterTest, AFansRowFollowsUnfollowsOnConfirmationAndFlipsBackWhenRefused)
{
    launch();
    auto nav = delegate_->rootNavController();
    auto list = XQFansListViewController::initWithTypeId(2, kMember);
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return !list->dataSource()->modelArray().empty() && !list->isRequestFirstPage(); }));
    answersIn();
    auto table = list->tableView();
    table->layoutIfNeeded();
    std::shared_ptr<XQFansListCell> row;
    for (const auto& cell : table->visibleCells()) {
        auto fans = std::dynamic_pointer_cast<XQFansListCell>(cell);
        if (fans && fans->model() && fans->model()->isFollow == 0) {
            row = fans;
            break;
        }
    }
    ASSERT_TRUE(row);
    const int64_t fan = row->model()->userInfo.userId;
    auto title = [&] {
        return row->followButtonController()->followButtonView()->titleForState(kit::ControlState::normal).value_or("");
    };
    auto tapFollow = [&] {
        EXPECT_TRUE(kiv_test::tapView(row->followButtonController()->followButtonView()));
        // The answer comes over the network: until nothing is in flight.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return kit::net::HttpSession::unfinishedTaskCount() == 0;
        }));
        answersIn();
    };
    ASSERT_NE(title().find("加关注"), std::string::npos);

    // Follow: sent for the fan, the row and its record follow.
    size_t sent = sandbox_->requestLog("/users/addFollows").size();
    tapFollow();
    ASSERT_EQ(sandbox_->requestLog("/users/addFollows").size(), sent + 1);
    const kit::Json asked = requestParams("/users/addFollows").back();
    ASSERT_TRUE(asked.contains("userIds"));
    EXPECT_NE(asked["userIds"].dump().find(std::to_string(fan)), std::string::npos) << asked.dump();
    EXPECT_GT(row->model()->isFollow, 0);
    EXPECT_EQ(title().find("加关注"), std::string::npos) << title();

    // Unfollow asks first: "取消" keeps the follow, "确定" sends it.
    const size_t unfollows = sandbox_->requestLog("/users/delUsersFollows").size();
    tapFollow();
    ASSERT_TRUE(kit::testing::findViewByText("确定要取消关注吗？"));
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("取消")));
    answersIn();
    EXPECT_EQ(sandbox_->requestLog("/users/delUsersFollows").size(), unfollows);
    EXPECT_GT(row->model()->isFollow, 0);
    tapFollow();
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("确定")));
    // The server has the request before the row has its answer: until the answer is in.
    EXPECT_TRUE(waitFor([&] {
        runUntilIdle();
        return kit::net::HttpSession::unfinishedTaskCount() == 0;
    }));
    answersIn();
    ASSERT_EQ(sandbox_->requestLog("/users/delUsersFollows").size(), unfollows + 1);
    EXPECT_EQ(kit::json::text(requestParams("/users/delUsersFollows").back(), "userId"), std::to_string(fan));
    EXPECT_EQ(row->model()->isFollow, 0);
    EXPECT_NE(title().find("加关注"), std::string::npos);

    // A refused follow flips back and tells the server's reason.
    sandbox_->server().router().replace("POST", "/users/addFollows", sandbox::Access::login, [](sandbox::Context&) {
        return sandbox::Reply::fail(400, "关注人数已达上限");
    });
    KQUtil::clearRecentToasts();
    sent = sandbox_->requestLog("/users/addFollows").size();
    tapFollow();
    ASSERT_EQ(sandbox_->requestLog("/users/addFollows").size(), sent + 1);
    EXPECT_EQ(row->model()->isFollow, 0);
    EXPECT_NE(title().find("加关注"), std::string::npos);
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "关注人数已达上限");
}

// --- Pictures ------------------------------------------------------------------------------------------

class MessageCenterShotsTest : public MessageCenterTest,
                               public ::testing::WithParamInterface<kit::Screen::Preset> {};

TEST_P(MessageCenterShotsTest, TheCentreItsComposerAndTheFansList)
{
    kit::Screen::configureMain(GetParam());
    const std::string width = std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width));
    const std::string dir = std::string(MESSAGE_CENTER_SHOTS_DIR) + "/";
    launch();
    auto window = delegate_->window();
    auto shot = [&](const std::string& name) {
        ASSERT_TRUE(kiv_test::letPicturesArrive(window));
        kit::testing::screenshot(window, dir + name + "-" + width + ".png");
    };
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    shot("centre-notices");
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "互动")));
    answersIn();
    shot("centre-replies");
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "私信")));
    answersIn();
    shot("centre-chats");
    ATNoticeTrendsModel notice;
    notice.type = 0;
    notice.trendsId = 2001;
    notice.userInfo.userName = "潮流小鹿";
    centre->enterQuickReply(notice);
    answersIn();
    auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    ASSERT_TRUE(composer);
    std::vector<std::shared_ptr<XQTagImageModel>> pictures;
    for (uint32_t colour : {0x01C2C3u, 0xFF4455u, 0x5A5F6Du, 0xF5A623u}) {
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromHex(colour), {60, 60}, 1);
        pictures.push_back(picture);
    }
    composer->addTagImages(pictures);
    ASSERT_TRUE(kit::testing::typeText("同款已入，尺码偏大半码"));
    composer->cancelInput();
    answersIn();
    shot("quick-reply");
    discoverNavigation()->popToRootViewControllerAnimated(false);
    settle();
    // The likes page is a child page: a host places it under the navigation bar, as the centre does.
    auto likes = XQMessageFavViewController::init();
    auto host = kit::create<XQViewController>();
    host->setTitle("喜欢我的");
    host->addChildViewController(likes);
    const double hostWidth = kit::Screen::mainScreen().bounds().size.width;
    likes->view()->setFrame({0, XQTheme::navigationBarHeight, hostWidth,
                             kit::Screen::mainScreen().bounds().size.height - XQTheme::navigationBarHeight});
    host->view()->addSubview(likes->view());
    discoverNavigation()->pushViewController(host, false);
    ASSERT_TRUE(waitFor([&] { return !likes->dataSource()->modelArray().empty() && !likes->isRequestFirstPage(); }));
    answersIn();
    shot("likes");
    discoverNavigation()->popToRootViewControllerAnimated(false);
    settle();
    auto fans = ScreenRouter::shared().make(XQFansListRoute{.typeId = 2, .userId = kMember});
    discoverNavigation()->pushViewController(fans, false);
    answersIn();
    shot("fans");
}

INSTANTIATE_TEST_SUITE_P(Widths, MessageCenterShotsTest,
                         ::testing::Values(kit::Screen::Preset::compact, kit::Screen::Preset::standard,
                                           kit::Screen::Preset::large));

} // namespace
