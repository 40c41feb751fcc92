// The goods page served as web content, opened by its route against the sandbox's template: the
// address made from the id, the page event's table, the bar's fade, a tapped link, a frame's call
// refused, the bar of the navigation controller given back on leaving, and its picture.
#include <algorithm>
#include <memory>
#include <string>

#include "tests/Controller/Goods/GoodsFixture.h"

#include "Controller/Goods/XQGoodsDetailViewController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebEngine.h"
#include "sandbox/Server.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

// Tests open the page through open(), which leaves it in page_ and on top of nav_, and then look
// inside it by running scripts through js(). js() dereferences page_ directly, so open() has to
// come first in a test that uses it.
class GoodsWebPageTest : public GoodsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the address is then taken from the sandbox's server. It
        // ends in "goodsId=", so the page forms its address by appending the number.
        GoodsTest::SetUp();
        auto init = std::make_shared<ATInitModel>();
        init->goodsDetailUrl = sandbox().server().baseUrl() + "/web/goods.html?goodsId=";
        XQDefaultModel::sharedInstance().setIniModel(init);
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a sheet or browser presented. It is
        // dismissed without animation while the navigation controller still exists; nav_ itself is
        // tested first because it may be null.
        if (nav_ && nav_->presentedViewController())
            nav_->dismissViewController(false);
        // The reference held here goes before the base tear-down, so the page is not kept alive by
        // this class while the base takes its own things down.
        page_.reset();
        GoodsTest::TearDown();
    }

    void releaseScreens() override
    {
        // The same order as in TearDown: this class's reference is dropped before the base class's
        // part runs.
        page_.reset();
        GoodsTest::releaseScreens();
    }

    // Opens the page by its route and waits until the template has drawn its title.
    void open(int64_t goodsId)
    {
        // The page comes from the shared router rather than from its initializer, so the test also
        // covers the route's registration. If the router made another class, the cast would give
        // null and the assertion below would stop open().
        XQGoodsDetailWebRoute route;
        route.goodsId = goodsId;
        route.goodsTitle = "Nike Dunk Low 熊猫";
        page_ = std::dynamic_pointer_cast<XQGoodsDetailViewController>(ScreenRouter::shared().make(route));
        ASSERT_TRUE(page_);
        push(page_);
        // The script is polled while the document may still be loading, so it tests that the
        // element exists before reading it. For id 57 the wait ends when the text is exactly "物品
        // 57".
        ASSERT_TRUE(waitFor([&] { return js("document.getElementById('title') ? document.getElementById('title').textContent : ''") ==
                                         "物品 " + std::to_string(goodsId); }));
        settle();
    }

    // The result comes back as text whatever its type in the page, which is why callers compare
    // with strings such as "true".
    std::string js(const std::string& script) { return page_->webView()->stringByEvaluatingJavaScriptFromString(script); }

    // Gives the class name of the screen on top, or an empty string when the stack has none.
    std::string topName() const
    {
        auto screen = nav_->topViewController();
        if (!screen)
            return std::string();
        // typeid applied to a reference to a polymorphic object names the object's own class.
        // Applied to the shared pointer it would name the pointer type instead.
        const kit::ViewController& shown = *screen;
        return kit::typeName(typeid(shown));
    }

    std::shared_ptr<XQGoodsDetailViewController> page_;
};

// The id is appended as it stands, with no check on its sign: 57 gives "goodsId=57" and -3 gives
// "goodsId=-3". Both rounds use the same stack, so the second also shows that leaving the first
// page left nothing behind.
TEST_F(GoodsWebPageTest, TheAddressIsTheTemplateFollowedByTheId)
{
    // Without a web engine the test fails instead of being skipped, so a run without a display
    // cannot pass as a full one. FAIL() also returns from the test at once.
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    const std::string base = sandbox().server().baseUrl() + "/web/goods.html?goodsId=";
    for (int64_t id : {57, -3}) {
        open(id);
        EXPECT_EQ(page_->pageUrl(), base + std::to_string(id));
        // pageUrl() is the address the page made, while currentURL() is the one the web view
        // holds, so this shows that the address was really loaded.
        EXPECT_NE(page_->webView()->currentURL().find("goodsId=" + std::to_string(id)), std::string::npos);
        EXPECT_TRUE(nav_->isNavigationBarHidden());
        // Popping has to bring the hidden bar back, since the screens below share the same
        // navigation controller.
        nav_->popViewControllerAnimated(false);
        settle();
        EXPECT_FALSE(nav_->isNavigationBarHidden()) << "leaving gives the bar back";
    }
    // Without a template nothing loads.
    XQDefaultModel::sharedInstance().setIniModel(std::make_shared<ATInitModel>());
    // The fresh model has no goodsDetailUrl, so pageUrl() is empty. The screen is not pushed; the
    // address can be asked for without loading its view.
    auto bare = XQGoodsDetailViewController::initWithGoodsId(57, std::nullopt);
    EXPECT_FALSE(bare->pageUrl());
}

// Runs one table of calls against a single open page. After each case the stack is popped back to
// page_, so the waits on the top screen start from the same state.
TEST_F(GoodsWebPageTest, GotoDetailOpensThePageOfItsTypeAndAnswers)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(57);
    // A null screen marks a call that must open nothing; its event is null too. Otherwise event is
    // the recorded value, which differs from the type for two of them: 'news' gives "infomation"
    // and 'forum' gives "topic".
    struct Case {
        const char* payload;
        const char* screen; // none: nothing opens
        const char* event;
    };
    // Every call is answered: 200 when its page opened, 201 when nothing could.
    const Case cases[] = {
        {"{id: 5, type: 'trend'}", "XQTrendsDetailViewController", "trend"},
        {"{id: 4001, type: 'news'}", "XQNewsContentViewController", "infomation"},
        {"{id: '12', type: 'forum'}", "XQPostsDetailViewController", "topic"},
        {"{id: 8107, type: 'identify'}", "XQIdentifyDetailViewController", "identify"},
        {"{type: 'trend'}", nullptr, nullptr},
        {"{id: 0, type: 'news'}", nullptr, nullptr},
        {"{id: -4, type: 'forum'}", nullptr, nullptr},
        {"{id: 12, type: 'topic'}", nullptr, nullptr},
        {"{id: 12, type: 'trends'}", nullptr, nullptr},
        {"{id: 12, type: 'Trend'}", nullptr, nullptr},
        {"{id: 12}", nullptr, nullptr},
        {"'trend'", nullptr, nullptr},
    };
    // Polls until the page's callback has stored its answer. The script turns undefined into an
    // empty string, so an empty result means that no answer has come yet.
    auto answered = [&] {
        std::string answer;
        EXPECT_TRUE(waitFor([&] {
            answer = js("window.__answer === undefined ? '' : window.__answer");
            return !answer.empty();
        })) << "the page waits for an answer";
        return answer;
    };
    // Counts the "goodsDetail" events alone, so events recorded under other names do not disturb
    // the comparison before and after a call.
    auto goodsDetailEvents = [&] {
        auto all = events();
        return std::count_if(all.begin(), all.end(), [](const kiv_test::Event& e) { return e.name == "goodsDetail"; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto recorded = goodsDetailEvents();
        // The stored answer is cleared in the same script that makes the call, so the previous
        // case's answer cannot be taken for this one. The closing "0" gives the script a plain
        // result.
        js(std::string("window.__answer = undefined; Vantle.call('gotoDetail', ") + c.payload +
           ", function(a){ window.__answer = JSON.stringify(a); }); 0");
        // These cases cover a missing, zero or negative id, a missing type, types that are close
        // but not equal ('trends', 'Trend', 'topic'), and a payload that is a string instead of an
        // object.
        if (!c.screen) {
            EXPECT_NE(answered().find("201"), std::string::npos);
            EXPECT_EQ(goodsDetailEvents(), recorded) << "nothing recorded";
            // The page's calls are handled in order: the news opened next is the only page pushed.
            js("Vantle.call('gotoDetail', {id: 4001, type: 'news'}); 0");
            // Waiting for nothing to happen proves little, so the test waits for the valid call
            // made after the refused one.
            ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != page_; }));
            settle();
            EXPECT_EQ(topName(), "XQNewsContentViewController");
            // Three screens are the one below, the goods page and the news. Had the refused call
            // pushed a page as well, there would be four.
            EXPECT_EQ(nav_->viewControllers().size(), 3u);
            nav_->popToViewController(page_, false);
            settle();
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != page_; }));
        settle();
        EXPECT_EQ(topName(), c.screen);
        ASSERT_FALSE(events().empty());
        // The whole event is compared, name and attributes, and it must be the last one recorded
        // by the time the new page has settled.
        EXPECT_EQ(events().back(), (kiv_test::Event{"goodsDetail", kit::Json{{"version_2", c.event}}.dump()}));
        nav_->popToViewController(page_, false);
        settle();
        // The callback keeps its answer in the page's window object, so it can still be read after
        // the pushed screen has been popped.
        EXPECT_NE(answered().find("200"), std::string::npos);
    }
    // A call of another type is answered too, and opens nothing.
    js("window.__answer = undefined; Vantle.call('closePage', {id: 5}, function(a){ window.__answer = "
       "JSON.stringify(a); }); 0");
    EXPECT_NE(answered().find("201"), std::string::npos);
    EXPECT_EQ(nav_->topViewController(), page_);
}

// The bar's two controls, tapped: "编辑图片" offers the camera and the album for the goods picture,
// the back item leaves; each is recorded.
TEST_F(GoodsWebPageTest, TheBarsPictureButtonOffersTheSheetAndBackLeaves)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(57);
    // The number of events before the tap. The search below starts at this index, so an equal
    // event recorded earlier cannot satisfy it.
    const size_t shown = events().size();
    ASSERT_TRUE(tapView(page_->editButton()));
    advance(0.5); // the sheet rises
    settle();
    EXPECT_TRUE(kit::testing::findViewByText("拍照"));
    EXPECT_TRUE(kit::testing::findViewByText("相册"));
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin() + static_cast<long>(shown), recorded.end(),
                        kiv_test::Event{"goodsDetail", kit::Json{{"version_2", "editPic"}}.dump()}),
              recorded.end());
    // The sheet has to be closed and its animation over before the back item can be tapped.
    ASSERT_TRUE(tapView(kit::testing::findViewByText("取消")));
    advance(0.5);
    settle();

    // Counted again after the sheet, so that the "back" event is looked for among those recorded
    // by the second tap.
    const size_t before = events().size();
    ASSERT_TRUE(tapView(page_->customBar()->backButton()));
    settle();
    EXPECT_NE(nav_->topViewController(), page_);
    auto after = events();
    ASSERT_GT(after.size(), before);
    EXPECT_NE(std::find(after.begin() + static_cast<long>(before), after.end(),
                        kiv_test::Event{"goodsDetail", kit::Json{{"version_2", "back"}}.dump()}),
              after.end());
}

// Alpha is the offset divided by 136, held between 0 and 1: 68 gives 0.5, 300 stays at 1, and the
// -5 of a bounce at the top stays at 0.
TEST_F(GoodsWebPageTest, TheBarFadesInOverTheFirst136Points)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(57);
    auto scroll = page_->webView()->scrollView();
    const std::pair<double, double> cases[] = {{-5, 0}, {0, 0}, {68, 0.5}, {136, 1}, {300, 1}};
    for (const auto& [offset, alpha] : cases) {
        // The alpha is read straight after the offset is set, with no settling between, so it has
        // to follow the scroll directly and not through an animation.
        scroll->setContentOffset({0, offset});
        EXPECT_DOUBLE_EQ(page_->customBar()->bgView()->alpha(), alpha) << offset;
    }
}

// Two ways out of the page are checked in turn: a tapped link, which is presented over the page,
// and a call from an embedded frame, which must not open a screen.
TEST_F(GoodsWebPageTest, ALinkOpensTheBrowserAndAFramesCallIsRefused)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(57);
    js("document.getElementById('outside').click(); 0");
    ASSERT_TRUE(waitFor([&] { return nav_->presentedViewController() != nullptr; }));
    settle();
    // The browser is presented inside a navigation controller of its own, so the presented screen
    // has to be unwrapped before its address can be read.
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(navigation);
    auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), "https://www.example.com/goods/guide");
    EXPECT_NE(page_->webView()->currentURL().find("/web/goods.html"), std::string::npos) << "the page stays";
    // The browser has to go before the frame is tried, because the later checks look at the pushed
    // stack of nav_.
    navigation->dismissViewController(false);
    settle();

    // A frame of the template's own origin asks for a trend as it loads: refused.
    js("var f = document.createElement('iframe'); f.src = location.origin + '/web/goodsFrame.html';"
       " document.body.appendChild(f); 0");
    // Waits until the frame's body carries "data-asked", so the refusal is not checked before the
    // frame has run. contentDocument can be read because the frame comes from the page's own
    // origin.
    ASSERT_TRUE(waitFor([&] {
        return js("(function(){ var f = document.querySelector('iframe');"
                  " return !!(f && f.contentDocument && f.contentDocument.body &&"
                  " f.contentDocument.body.getAttribute('data-asked')); })()") == "true";
    }));
    // Without the frame, the template's own call is the first one to open anything.
    js("document.querySelector('iframe').remove(); 0");
    js("go('news', 4001); 0");
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != page_; }));
    settle();
    EXPECT_EQ(topName(), "XQNewsContentViewController") << "the frame's trend never opened";
    // The screen below, the goods page and the news: a trend opened by the frame would have made a
    // fourth.
    EXPECT_EQ(nav_->viewControllers().size(), 3u);
}

// Each width gets a page of its own, which is popped and released at the end of the round, so a
// layout made for one width is not carried into the next.
TEST_F(GoodsWebPageTest, Screenshots)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    forEachScreenWidth([&](int width) {
        open(57);
        js("document.fonts ? document.fonts.status : 'loaded'");
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("web-goods-page", width)));
        nav_->popViewControllerAnimated(false);
        settle();
        page_.reset();
    });
}

} // namespace
} // namespace goods_test
