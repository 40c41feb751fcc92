// A screen opened by its class name with the keys web pages and pushes send is the screen its typed
// route makes, with the same fields: both go through the table the features fill at start-up, the
// by-name open through the route's decoding.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/support/AppFixture.h"

#include "Controller/Forum/XQPostsDetailViewController.h"
#include "Controller/Forum/XQPostsWarpViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/Publish/XQPublishCreateForumViewController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "Controller/Trends/XQVidePublishViewController.h"
#include "Model/Routes/BrowserRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/PicturesRoutes.h"
#include "Model/Routes/PublishRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"
#include "kit/base/Json.h"
#include "shell/KivAppDelegate.h"

namespace {

using Screen = std::shared_ptr<kit::ViewController>;

// What a screen was made with, as a line of text ("" for no screen).
template <class S> std::string described(const Screen& screen, std::function<std::string(S&)> fields)
{
    // A null screen becomes the empty text instead of a crash, so a row can expect "" for an open
    // that must be refused. The describers of the rows that do so put fixed words such as "news "
    // before their values, so there "" can only mean that no screen was made.
    if (!screen)
        return "";
    // S is spelled out at each call because it cannot be deduced from a lambda; the lambda's auto&
    // then becomes S&, and the describers can read the concrete screen's own accessors.
    auto typed = std::dynamic_pointer_cast<S>(screen);
    // A screen of another class gives a text that matches no expected one, so the row fails with
    // the class actually made in its message. The dereference matters: typeid of the object gives
    // its run-time class, typeid of the pointer would not.
    return typed ? fields(*typed) : std::string("another screen: ") + typeid(*screen).name();
}

// Fills the route tables afresh for each test and empties them afterwards. Both tables are shared
// singletons, so routes left behind would reach whichever test runs next in the same process.
class RouteOpensTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "route-opens"; }

    void SetUp() override
    {
        AppTest::SetUp();
        // Neither test registers a route itself: both the by-name opens and the typed ones depend
        // on this call.
        registerFeatures(); // as the program does at launch
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the tables are emptied while the base fixture
        // still stands, and the base goes last.
        ScreenRouter::shared().resetForTesting();
        PushRoutes::shared().resetForTesting();
        AppTest::TearDown();
    }
};

// Each row opens one screen twice, by name with JSON and by typed route, and holds both against
// one literal text. Comparing the two only with each other would let a row pass when both opens go
// wrong in the same way.
TEST_F(RouteOpensTest, ByNameWithTheBridgeKeysMakesTheTypedRoutesScreen)
{
    // These records are the typed twins of the nested JSON objects in the rows below, so a value
    // changed here must change there and in the expected text too. The rows' closures hold them by
    // reference, so they have to stay alive until the loop has run.
    ATUsersModel member;
    member.userId = 7;
    member.userName = "阿杰";
    ATTrendModel trend;
    trend.trendId = 2002;
    ATGoodsModel goods;
    goods.goodsId = 55;
    goods.brandName = "Nike";
    ATForumModel topic;
    topic.forumId = 4001;
    topic.title = "球鞋";

    struct Case {
        const char* name;
        const char* className;
        // The value types vary on purpose between rows: an id comes as a number or as text
        // ("10001"), a flag as true or as 1, a record as a nested object. The typed route beside
        // it shows what the decoding must make of them.
        kit::Json parameters; // as a web page or a push sends them
        // A closure and not a finished screen, so the typed screen is made in the loop, under the
        // trace of its own row, and not while the table is being built.
        std::function<Screen()> typed;
        // One describer serves both screens of a row, so a difference in the text can only come
        // from the screens.
        std::function<std::string(const Screen&)> fields;
        std::string expected; // "" when neither open makes a screen
    };
    // "-" stands for a missing record. Opened by id the page has none ("user 10001 -"); opened by
    // record it must take its id from the record, as that row sends no separate userId ("user 7
    // 阿杰").
    auto myPage = [](const Screen& s) {
        return described<XQMyPageViewController>(s, [](auto& page) {
            return "user " + std::to_string(page.userId()) + " " + (page.userInfo() ? page.userInfo()->userName : "-");
        });
    };
    // The flags add a word only when they are set, so their absence is checked as well: "trend
    // 2002 record -" also says that there is no keyboard and no guest. In the row by record the
    // first 2002 has to come from the record, since no trendId is passed next to it.
    auto trendPage = [](const Screen& s) {
        return described<XQTrendsDetailViewController>(s, [](auto& page) {
            return "trend " + std::to_string(page.trendsId()) + " record " +
                   (page.trendsModel() ? std::to_string(page.trendsModel()->trendId) : "-") +
                   (page.showKeyboard() ? " keyboard" : "") + (page.isGuest() ? " guest" : "");
        });
    };
    // The row sends showKeyboard as the number 1 and the typed route as true; both must end in "
    // keyboard". The missing " record" shows that an open by id leaves the post's model empty.
    auto postPage = [](const Screen& s) {
        return described<XQPostsDetailViewController>(s, [](auto& page) {
            return "post " + std::to_string(page.postsId()) + (page.postsModel() ? " record" : "") +
                   (page.showKeyboardWhenEnter() ? " keyboard" : "");
        });
    };
    // The topic's model is there even when only an id was given, so no "-" is needed: the title is
    // then empty and the expected text ends in a space, "topic 4001 ".
    auto topicPage = [](const Screen& s) {
        return described<XQPostsWarpViewController>(s, [](auto& page) {
            return "topic " + std::to_string(page.forumId()) + " " + page.forumModel().title;
        });
    };
    // A page made without an id would read "news 0" here. The row without an id expects ""
    // instead: both opens must refuse to make the page, not show an empty one.
    auto article = [](const Screen& s) {
        return described<XQNewsContentViewController>(
            s, [](auto& page) { return "news " + std::to_string(page.newsModel().newsId); });
    };
    // In the row without an id the by-name open sends an empty identifyModel object while the
    // typed route leaves its fields at their defaults. A record that holds no id must count as no
    // id at all.
    auto identify = [](const Screen& s) {
        return described<XQIdentifyDetailViewController>(
            s, [](auto& page) { return "identify " + std::to_string(page.identifyModel().identifyId); });
    };
    // The row sends three addresses with an empty one in the middle and expects "2 photos", so
    // empty addresses are dropped before counting. A list holding nothing but an empty address
    // leaves no photo, and then no browser is made.
    auto browser = [](const Screen& s) {
        return described<VQBPhotoBrowser>(s, [](auto& b) {
            return std::to_string(b.numberOfPhotos()) + " photos, fixed " + std::to_string(b.sizeFixed()) +
                   ", page " + std::to_string(b.currentPageIndex()) + (b.displayCounterLabel ? ", counter" : "") +
                   (b.displayDoneButton ? ", done" : "");
        });
    };
    const std::vector<Case> cases = {
        {"member by id", "XQMyPageViewController", {{"userId", 10001}},
         [] { return ScreenRouter::shared().make(XQMyPageRoute{.userId = 10001}); }, myPage, "user 10001 -"},
        {"member by id as text (a web page's)", "XQMyPageViewController", {{"userId", "10001"}},
         [] { return ScreenRouter::shared().make(XQMyPageRoute{.userId = 10001}); }, myPage, "user 10001 -"},
        {"member by record", "XQMyPageViewController", {{"userInfo", {{"userId", 7}, {"userName", "阿杰"}}}},
         [&] { return ScreenRouter::shared().make(XQMyPageRoute{.userInfo = member}); }, myPage, "user 7 阿杰"},
        {"trend by id", "XQTrendsDetailViewController", {{"trendId", 2002}},
         [] { return ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = 2002}); }, trendPage,
         "trend 2002 record -"},
        {"trend by record, ready to reply", "XQTrendsDetailViewController",
         {{"trend", {{"trendId", 2002}}}, {"showKeyboard", true}},
         [&] { return ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = trend, .showKeyboard = true}); },
         trendPage, "trend 2002 record 2002 keyboard"},
        {"post by id, ready to reply", "XQPostsDetailViewController", {{"postsId", 4301}, {"showKeyboard", 1}},
         [] { return ScreenRouter::shared().make(XQPostsDetailRoute{.postsId = 4301, .showKeyboard = true}); },
         postPage, "post 4301 keyboard"},
        {"topic by id", "XQPostsWarpViewController", {{"forumId", 4001}},
         [] { return ScreenRouter::shared().make(XQForumTopicRoute{.forumId = 4001}); }, topicPage, "topic 4001 "},
        {"topic by record", "XQPostsWarpViewController", {{"model", {{"forumId", 4001}, {"title", "球鞋"}}}},
         [&] { return ScreenRouter::shared().make(XQForumTopicRoute{.model = topic}); }, topicPage,
         "topic 4001 球鞋"},
        {"article by id as text", "XQNewsContentViewController", {{"newsId", "12"}},
         [] { return ScreenRouter::shared().make(XQNewsContentRoute{.newsId = 12}); }, article, "news 12"},
        {"article without an id", "XQNewsContentViewController", kit::Json::object(),
         [] { return ScreenRouter::shared().make(XQNewsContentRoute{}); }, article, ""},
        {"identify request by id", "XQIdentifyDetailViewController", {{"identifyId", 8101}},
         [] { return ScreenRouter::shared().make(XQIdentifyDetailRoute{.identifyId = 8101}); }, identify,
         "identify 8101"},
        {"identify request without an id", "XQIdentifyDetailViewController", {{"identifyModel", kit::Json::object()}},
         [] { return ScreenRouter::shared().make(XQIdentifyDetailRoute{}); }, identify, ""},
        {"goods by id and title", "XQGoodsDetailFrameViewController", {{"goodsId", 55}, {"title", "AJ1"}},
         [] { return ScreenRouter::shared().make(XQGoodsDetailRoute{.goodsId = 55, .title = "AJ1"}); },
         [](const Screen& s) {
             // " by id" appears only when the page was opened from an id. The title that both
             // opens pass is not part of the text.
             return described<XQGoodsDetailFrameViewController>(s, [](auto& page) {
                 return "goods " + std::to_string(page.goodsId()) + (page.initFromId() ? " by id" : "");
             });
         },
         "goods 55 by id"},
        {"tag pictures", "XQTagImageListViewController", {{"tagId", 31}, {"tagName", "AJ1"}},
         [] { return ScreenRouter::shared().make(XQTagImageListRoute{.tagId = 31, .tagName = "AJ1"}); },
         [](const Screen& s) {
             // Neither open names a member, so the user id stays 0 and the text ends in "of 0".
             return described<XQTagImageListViewController>(s, [](auto& list) {
                 return std::to_string(list.tagId()) + " " + list.tagName() + " of " + std::to_string(list.userId());
             });
         },
         "31 AJ1 of 0"},
        {"trends topic by id", "XQTrendsTopicDetailViewController", {{"topicId", 1}},
         [] { return ScreenRouter::shared().make(XQTrendsTopicDetailRoute{.topicId = 1}); },
         [](const Screen& s) {
             // No " record" is expected, as an open by id alone leaves the topic's model empty.
             return described<XQTrendsTopicDetailViewController>(s, [](auto& page) {
                 return "topic " + std::to_string(page.topicId()) + (page.topicModel() ? " record" : "");
             });
         },
         "topic 1"},
        {"a member's trends", "XQThredsListViewController", {{"type", 2}, {"unionId", 9}, {"title", "我的动态"}},
         [] { return ScreenRouter::shared().make(XQThredsListRoute{.type = 2, .unionId = 9, .title = "我的动态"}); },
         [](const Screen& s) {
             return described<XQThredsListViewController>(s, [](auto& list) {
                 return std::to_string(list.type()) + " of " + std::to_string(list.unionId());
             });
         },
         "2 of 9"},
        {"a member's topics by id", "XQPersonalForumViewController", {{"userId", 10001}},
         [] { return ScreenRouter::shared().make(XQPersonalForumRoute{.userId = 10001}); },
         [](const Screen& s) {
             // The parameter is a bare userId, yet it is read back from the page's member record:
             // the screen has to put the id into one.
             return described<XQPersonalForumViewController>(
                 s, [](auto& page) { return "topics of " + std::to_string(page.userInfo().userId); });
         },
         "topics of 10001"},
        {"first post of a new topic", "XQPublishCreateForumViewController", {{"forumTitle", "新话题"}},
         [] { return ScreenRouter::shared().make(XQPublishCreateForumRoute{.forumTitle = "新话题"}); },
         [](const Screen& s) {
             // The title stands alone, with no fixed word before it, so "" would not tell an empty
             // title from a missing screen. A row expecting a refusal would need a describer with
             // some text of its own.
             return described<XQPublishCreateForumViewController>(s,
                                                                  [](auto& page) { return page.newForumTitle(); });
         },
         "新话题"},
        {"recorded video with its goods", "XQVidePublishViewController",
         {{"fileUrl", "/tmp/clip.mp4"}, {"firstGoods", {{"goodsId", 55}, {"brandName", "Nike"}}}},
         [&] {
             return ScreenRouter::shared().make(XQVidePublishRoute{.fileUrl = "/tmp/clip.mp4", .firstGoods = goods});
         },
         [](const Screen& s) {
             return described<XQVidePublishViewController>(s, [](auto& page) {
                 // Of the goods only the brand name is compared; "-" would mean that the nested
                 // firstGoods object did not become a record.
                 return page.contentUrl() + " " + (page.firstGoods() ? page.firstGoods()->brandName : "-");
             });
         },
         "/tmp/clip.mp4 Nike"},
        {"photo browser", "VQBPhotoBrowser",
         {{"photoURLs", {"https://img/a.jpg", "", "https://img/b.jpg"}},
          {"sizeFixed", true},
          {"displayCounterLabel", true},
          {"displayDoneButton", false},
          {"initialPageIndex", 1}},
         [] {
             // Designated initializers must follow the order in which the route declares its
             // fields, so the done button comes before the counter here although the JSON lists
             // them the other way round. JSON keys have no such rule.
             return ScreenRouter::shared().make(XQPhotoBrowserRoute{.photoURLs = {"https://img/a.jpg", "", "https://img/b.jpg"},
                                                                    .sizeFixed = 1,
                                                                    .displayDoneButton = false,
                                                                    .displayCounterLabel = true,
                                                                    .initialPageIndex = 1});
         },
         browser, "2 photos, fixed 1, page 1, counter"},
        {"photo browser without pictures", "VQBPhotoBrowser", {{"photoURLs", {""}}},
         [] { return ScreenRouter::shared().make(XQPhotoBrowserRoute{.photoURLs = {""}}); }, browser, ""},
        {"album picker for a goods cover", "ZPKImagePickerController", {{"initializer", "initEditGoods"}, {"goodsId", 7}},
         [] { return ScreenRouter::shared().make(XQImagePickerRoute{.initializer = "initEditGoods", .goodsId = 7}); },
         [](const Screen& s) {
             // The initializer's text chooses the picker's mode. Had it not set the goods-cover
             // mode, the text would begin with "other " even with the right goods id.
             return described<ZPKImagePickerController>(s, [](auto& picker) {
                 return std::string(picker.isEditGoods ? "goods cover " : "other ") + std::to_string(picker.goodsId);
             });
         },
         "goods cover 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // May be null, as in the rows that expect a refusal; the describers accept that, so no
        // check is needed before them.
        Screen byName = ScreenRouter::shared().make(c.className, c.parameters);
        Screen typed = c.typed();
        // EXPECT and not ASSERT, so a failing row does not keep the later rows from running, and
        // both opens are reported when both are wrong.
        EXPECT_EQ(c.fields(byName), c.expected);
        EXPECT_EQ(c.fields(typed), c.expected);
    }
}

// A push of the logged-in member's topics names the screen and its parameters; the router makes it
// from them as the typed route would.
TEST_F(RouteOpensTest, APushRowOpensItsScreenByName)
{
    // The push row below carries no member, so the id and name checked at the end have to come
    // from this login, which must be done before the target is asked for.
    login(10001);
    PushTarget target = PushRoutes::shared().targetFor({{"pt", 7}});
    EXPECT_EQ(target.className, XQPersonalForumRoute::className);
    // Checked on the target itself, because the router is handed only the class name and the
    // parameters.
    EXPECT_TRUE(target.sweepBackDisabled);
    // The cast gives null both when no screen was made and when one of another class was, so the
    // one assertion below covers both. It must stop the test, as the page is dereferenced right
    // after.
    auto page = std::dynamic_pointer_cast<XQPersonalForumViewController>(
        ScreenRouter::shared().make(target.className, target.parameters));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userInfo().userId, 10001);
    EXPECT_EQ(page->userInfo().userName, "测试鞋友");
}

} // namespace
