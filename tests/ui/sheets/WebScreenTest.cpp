/*
 * Drives the app's web screen inside a navigation controller and checks which addresses it loads,
 * how it lays itself out, what it does to the bar's translucency, and how bridge events turn into
 * app actions. A test pushes a screen with push(), then plays the part of the page by handing
 * addresses to the screen's own load decision through navigate(). The trusted host check, the
 * share handler and the router's registrations are set through shared or static calls and outlive
 * a test, so TearDown clears them. The last test uses the same navigation stack for a developer
 * test screen.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/ScreenRouter.h"
#include "core/Vantle.h"
#include "kit/base/Text.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Screen.h"
#include "tests/ui/sheets/SheetsFixture.h"
#include "ui/XQNavigationController.h"
#include "ui/XQTestController.h"
#include "ui/XQWebViewController.h"
#include "ui/XQWebViewStandIns.h"

namespace sheets_test {
namespace {

std::string eventUrl(const std::string& type, const kit::Json& payload)
{
    // The payload travels as escaped JSON in the query, since quotes, braces and Chinese text
    // can't stand raw in an address. For ("log", {"a": 1}) the text after the question mark
    // unescapes to an object with type "log", id 1 and that payload.
    kit::Json envelope{{"type", type}, {"id", 1}, {"payload", payload}};
    return "vantle://event?" + kit::percentEscape(kit::json::compact(envelope));
}

class WebScreenTest : public SheetsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it logs in and creates window_, whose plain root
        // screen is then replaced by the navigation controller.
        SheetsTest::SetUp();
        root_ = kit::create<XQViewController>();
        nav_ = XQNavigationController::makeWithRoot(root_);
        window_->setRootViewController(nav_);
        settle();
    }
    void TearDown() override
    {
        // The hooks tests install can capture locals of the test body by reference, and those are
        // gone by now, so the hooks must go before anything could call them again.
        Vantle::setTrustedHostCheck(nullptr);
        XQWebViewController::setShareH5Handler(nullptr);
        ScreenRouter::shared().resetForTesting();
        nav_.reset();
        root_.reset();
        SheetsTest::TearDown();
    }

    std::shared_ptr<XQWebViewController> push(const std::string& url, const std::string& title = "关于我们")
    {
        auto screen = XQWebViewController::makeWithUrl(url, title);
        nav_->pushViewController(screen, true);
        // Settling here lets callers look at the navigation stack without waiting for the animated
        // push themselves.
        settle();
        return screen;
    }

    // Hands `url` to the screen as the page would when it navigates.
    bool navigate(const std::shared_ptr<XQWebViewController>& screen, const std::string& url)
    {
        // The result only says whether the web view may load the address. A bridge event gives
        // false whether or not it ran, so the tests check its effect separately.
        return screen->shouldStartLoadWithRequest(*screen->webView(), kit::URLRequest::requestWithURL(url),
                                                  kit::WebViewNavigationType::other);
    }

    std::shared_ptr<XQViewController> root_;
    std::shared_ptr<kit::NavigationController> nav_;
};

TEST_F(WebScreenTest, OnlyWebAddressesLoad)
{
    struct Case {
        const char* url;
        bool loads;
    };
    const Case cases[] = {{"http://127.0.0.1/about", true},
                          {"https://m.kiv-app.com/a?b=1", true},
                          {"HTTPS://m.kiv-app.com/", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"vantle://event?x", false},
                          {"data:text/html,hi", false},
                          {"about:blank", false},
                          {"", false},
                          {"not a url", false},
                          {"https://", false}};
    for (const auto& c : cases)
        EXPECT_EQ(XQWebViewController::isLoadableUrl(c.url), c.loads) << c.url;

    // The rule has to hold both for the address a screen is created with and for later navigations
    // inside the page, so a real screen is tried both ways.
    auto page = push(sandbox_->baseUrl() + "/h5/about");
    ASSERT_TRUE(page->webView()->request());
    EXPECT_EQ(page->webView()->request()->url, sandbox_->baseUrl() + "/h5/about");
    EXPECT_FALSE(navigate(page, "file:///etc/passwd"));
    EXPECT_TRUE(navigate(page, "https://m.kiv-app.com/next"));

    auto file = push("file:///etc/passwd");
    EXPECT_FALSE(file->webView()->request()) << "a local file never loads";
}

// The page sits under the bars, keeps its end above the screen's bottom, and takes its title.
TEST_F(WebScreenTest, LayoutTitleAndInsets)
{
    auto page = push(sandbox_->baseUrl() + "/h5/about", "隐私条款");
    EXPECT_EQ(page->title(), "隐私条款");
    // The web view starts 64 points down but keeps the full height of its parent, so it reaches 64
    // points past the bottom: in a view 667 high it spans 64 to 731. The bottom inset of 64
    // checked below makes up for that.
    kit::Rect frame = page->webView()->frame();
    EXPECT_EQ(frame.origin.y, 64);
    EXPECT_EQ(frame.size.height, page->view()->bounds().size.height);
    EXPECT_EQ(page->webView()->superview(), page->view());
    // Finishing a second load must set the same insets again; adding to them would give 128.
    for (int load = 0; load < 2; ++load) {
        page->webViewDidFinishLoad(*page->webView());
        auto scroll = page->webView()->scrollView();
        EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{0, 0, 64, 0}));
        EXPECT_EQ(scroll->scrollIndicatorInsets(), (kit::EdgeInsets{0, 0, 64, 0}));
    }
}

// Each web screen makes the bar translucent and gives back what it found when it goes.
TEST_F(WebScreenTest, TranslucencyIsRestoredScreenByScreen)
{
    // Starts from an opaque bar, which differs from what a web screen sets, so that the last check
    // can tell restoring from leaving the bar alone.
    nav_->navigationBar()->setTranslucent(false);
    auto first = push(sandbox_->baseUrl() + "/h5/1");
    EXPECT_TRUE(nav_->navigationBar()->isTranslucent());
    auto second = push(sandbox_->baseUrl() + "/h5/2");
    EXPECT_TRUE(nav_->navigationBar()->isTranslucent());
    nav_->popViewControllerAnimated(true);
    settle();
    // The second screen found the bar already translucent because of the first, so popping it
    // gives back translucent; only popping the first brings back the opaque bar.
    EXPECT_TRUE(nav_->navigationBar()->isTranslucent());
    nav_->popViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(nav_->navigationBar()->isTranslucent());
}

// The bridge's addresses never load as pages; their events run only for pages of trusted hosts.
TEST_F(WebScreenTest, BridgeEventsFromTrustedPagesOnly)
{
    // The check captures `trusted` by reference, so flipping the flag later changes the answer for
    // the same page without installing a new check.
    auto page = push(sandbox_->baseUrl() + "/h5/identify");
    bool trusted = false;
    // Without a display the web view has no page, so the page's host is empty here.
    Vantle::setTrustedHostCheck([&trusted](const std::string&) { return trusted; });

    EXPECT_FALSE(navigate(page, eventUrl("identifyNoviceMustSee", kit::Json::object())));
    EXPECT_FALSE(navigate(page, eventUrl("gotoAPPStore", kit::Json::object())));
    settle();
    EXPECT_EQ(nav_->topViewController(), page) << "an untrusted page opened a screen";
    EXPECT_TRUE(kit::Application::sharedApplication().openedURLs().empty());

    trusted = true;
    EXPECT_FALSE(navigate(page, eventUrl("identifyNoviceMustSee", kit::Json::object())));
    settle();
    auto tips = std::dynamic_pointer_cast<XQIdentifyCheatsStandIn>(nav_->topViewController());
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->title(), "鉴定秘籍");

    // The share feature's handler gets the page's fields; a null or missing one as empty text.
    std::vector<std::string> shared;
    XQWebViewController::setShareH5Handler([&shared](const std::string& url, const std::string& title,
                                                     const std::string& content, const std::string& image) {
        shared = {url, title, content, image};
    });
    // Here `content` is null and `image` is missing, and both must reach the handler as "". The
    // page still handles events although the tips screen now covers it.
    EXPECT_FALSE(
        navigate(page, eventUrl("shareH5",
                                {{"title", "鉴定报告"}, {"content", nullptr}, {"url", "https://m.kiv-app.com/r/1"}})));
    EXPECT_EQ(shared, (std::vector<std::string>{"https://m.kiv-app.com/r/1", "鉴定报告", "", ""}));

    EXPECT_FALSE(navigate(page, eventUrl("gotoAPPStore", kit::Json::object())));
    ASSERT_FALSE(kit::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(kit::Application::sharedApplication().openedURLs().back(), AppSettings::shared().appStorePageUrl());

    EXPECT_FALSE(navigate(page, eventUrl("log", {{"a", 1}})));
    // By now gotoAPPStore has been sent twice, once untrusted and once trusted, yet it has one
    // listener: handling an event must not register another.
    EXPECT_EQ(page->bridge().listenerCount("log"), 1u);
    EXPECT_EQ(page->bridge().listenerCount("gotoAPPStore"), 1u);
}

// A page's tips event opens the screen the identify feature registered with the router; without
// one, the stand-in (previous test).
TEST_F(WebScreenTest, TipsEventOpensTheRegisteredScreen)
{
    auto page = push(sandbox_->baseUrl() + "/h5/identify");
    Vantle::setTrustedHostCheck([](const std::string&) { return true; });
    auto registered = kit::create<XQViewController>();
    // The factory hands out one known instance, so the check below can compare pointers. The
    // router keeps that instance alive through the capture until TearDown resets it.
    ScreenRouter::shared().registerScreen("XQIdentifyCheatsController",
                                          [registered](const kit::Json&) { return registered; });
    EXPECT_FALSE(navigate(page, eventUrl("identifyNoviceMustSee", kit::Json::object())));
    settle();
    EXPECT_EQ(nav_->topViewController(), registered);
}

TEST_F(WebScreenTest, DeveloperTestScreenJumpsToTheBlackPanel)
{
    auto screen = kit::create<XQTestController>();
    nav_->pushViewController(screen, false);
    settle();
    auto scroll = screen->contentScrollView1();
    // The content is three pages of 320 points, 960 in all, so the offset of 320 expected below is
    // the start of the second page.
    EXPECT_EQ(scroll->contentSize(), (kit::Size{960, kit::Screen::mainScreen().bounds().size.height}));
    ASSERT_EQ(scroll->subviews().size() >= 3, true);
    auto button = kit::testing::findViewByText(scroll, "heihei");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), (kit::Rect{100, 100, 100, 100}));
    ASSERT_TRUE(kit::testing::tap(button));
    EXPECT_EQ(scroll->contentOffset(), (kit::Point{320, 0}));
    // Back to the first page, or the next check would pass on the offset the tap left behind, even
    // if taped() did nothing.
    scroll->setContentOffset({0, 0});
    screen->taped();
    EXPECT_EQ(scroll->contentOffset(), (kit::Point{320, 0}));
}

} // namespace
} // namespace sheets_test
