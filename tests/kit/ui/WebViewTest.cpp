#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/Window.h"

namespace kit {
namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool processMapsLibrary(std::string_view name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// Taken while the program starts, before any case has made a web view.
const bool gWebEngineMappedAtStart = processMapsLibrary("libwebkit2gtk") || processMapsLibrary("libkit_webengine");

// A loopback port with nothing listening: bound, read and closed again.
int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class WebRecordingDelegate : public WebViewDelegate {
public:
    std::vector<std::string> asked;
    std::vector<WebViewNavigationType> types;
    std::vector<WebFrameInfo> frames;
    int finished = 0;
    std::vector<Error> failures;

    bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override
    {
        asked.push_back(request.url);
        types.push_back(type);
        frames.push_back(request.sourceFrame);
        return request.url.rfind("vantle:", 0) != 0;
    }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void didFailLoadWithError(WebView&, const Error& error) override { failures.push_back(error); }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WebEngine::isAvailable())
            FAIL() << "no display: the web view cases need one (run them under scripts/with-display)";
        webView = WebView::create({0, 0, 320, 240});
        delegate = std::make_shared<WebRecordingDelegate>();
        webView->setDelegate(delegate);
    }

    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 180); }

    std::shared_ptr<WebView> webView;
    std::shared_ptr<WebRecordingDelegate> delegate;
};

TEST_F(WebViewTest, PageScriptNavigationToTheAppSchemeReachesTheDelegateAndIsNotLoaded)
{
    webView->loadHTMLString("<html><head><title>bridge</title></head><body>"
                            "<a id='l' href='vantle://event/1?%7B%22type%22%3A%22tap%22%7D'>tap</a>"
                            "<script>setTimeout(function(){location.href="
                            "'vantle://event/9?%7B%22id%22%3A5%2C%22type%22%3A%22praise%22%7D';},0);</script>"
                            "</body></html>");
    ASSERT_TRUE(waitFor([&] { return delegate->asked.size() >= 2; }));
    EXPECT_EQ(delegate->asked[0], "about:blank");
    EXPECT_EQ(delegate->asked[1], "vantle://event/9?%7B%22id%22%3A5%2C%22type%22%3A%22praise%22%7D");
    EXPECT_EQ(delegate->types[1], WebViewNavigationType::other);

    // A tap on the link is a link click; the page stays where it was.
    webView->tapAt({10, 10});
    ASSERT_TRUE(waitFor([&] { return delegate->asked.size() >= 3; }));
    EXPECT_EQ(delegate->asked[2], "vantle://event/1?%7B%22type%22%3A%22tap%22%7D");
    EXPECT_EQ(delegate->types[2], WebViewNavigationType::linkClicked);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "bridge");
}

TEST_F(WebViewTest, ScriptsRunInThePageAndAnswerInOrder)
{
    webView->loadHTMLString("<html><body><script>var hits = [];</script></body></html>");
    ASSERT_TRUE(waitFor([&] { return delegate->finished == 1; }));
    webView->scrollView()->setContentInset({0, 0, 64, 0});
    EXPECT_EQ(webView->scrollView()->contentInset(), (EdgeInsets{0, 0, 64, 0}));
    std::vector<std::string> results;
    for (int i = 0; i < 5; ++i)
        webView->evaluateJavaScript(
            "hits.push(" + std::to_string(i) + "); hits.join(',')",
            [&](std::optional<std::string> r, std::optional<Error>) { results.push_back(r.value_or("?")); });
    ASSERT_TRUE(waitFor([&] { return results.size() == 5; }));
    EXPECT_EQ(results, (std::vector<std::string>{"0", "0,1", "0,1,2", "0,1,2,3", "0,1,2,3,4"}));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("hits.length"), "5");

    std::optional<Error> failure;
    bool done = false;
    webView->evaluateJavaScript("throw new Error('boom')", [&](std::optional<std::string>, std::optional<Error> e) {
        failure = e;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(failure.has_value());
}

TEST_F(WebViewTest, UnreachablePageReportsDidFailAndOtherSchemesNeverLoad)
{
    webView->loadRequest(
        URLRequest::requestWithURL("http://127.0.0.1:" + std::to_string(closedPort()) + "/nothing-here"));
    ASSERT_TRUE(waitFor([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(delegate->finished, 0);

    // The delegate allows file: but the engine refuses it: nothing loads, nothing finishes.
    webView->loadRequest(URLRequest::requestWithURL("file:///etc/hostname"));
    ASSERT_TRUE(waitFor([&] { return delegate->asked.back() == "file:///etc/hostname"; }));
    EXPECT_FALSE(WebEngine::isLoadableURL("file:///etc/hostname"));
    // The refusal is answered at once; a script's round trip through the engine after it shows
    // that the engine has dealt with it, and nothing is loading.
    bool roundTrip = false;
    webView->evaluateJavaScript("1", [&](std::optional<std::string>, std::optional<Error>) { roundTrip = true; });
    ASSERT_TRUE(waitFor([&] { return roundTrip && !webView->isLoading(); }));
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_NE(webView->stringByEvaluatingJavaScriptFromString("location.protocol"), "file:");
}

TEST_F(WebViewTest, ChineseTextIsDrawnFromTheSnapshot)
{
    int snapshots = 0;
    webView->onSnapshot = [&] { ++snapshots; };
    webView->loadHTMLString("<html><body style='margin:0;background:#fff'>"
                            "<p style='font-size:40px;color:#000;margin:0'>你好世界</p></body></html>");
    ASSERT_TRUE(waitFor([&] { return delegate->finished == 1 && snapshots > 0; }));
    ASSERT_TRUE(webView->pageImage());

    RenderSurface surface({320, 240}, 2);
    surface.render(*webView, Color::whiteColor());
    int dark = 0;
    for (int y = 0; y < 60; y += 2)
        for (int x = 0; x < 200; x += 2)
            if (surface.colorAt({double(x), double(y)}).red < 0.5)
                ++dark;
    EXPECT_GT(dark, 20) << "the characters show as dark pixels in the screenshot";
    int darkBelow = 0;
    for (int x = 0; x < 300; x += 3)
        if (surface.colorAt({double(x), 200}).red < 0.5)
            ++darkBelow;
    EXPECT_EQ(darkBelow, 0);
}

// The scroll view's delegate: every offset it reports.
class OffsetRecorder : public ScrollViewDelegate {
public:
    std::vector<double> offsets;
    void scrollViewDidScroll(ScrollView& scrollView) override { offsets.push_back(scrollView.contentOffset().y); }
};

TEST_F(WebViewTest, NavigationsTellWhetherTheyMayComeFromASubframe)
{
    // A page without subframes: its own navigation is the top frame's, with the page's origin.
    webView->loadHTMLString("<html><body><script>setTimeout(function(){location.href='vantle://event/1?top';},0);"
                            "</script></body></html>",
                            "http://127.0.0.1:9/page.html");
    ASSERT_TRUE(waitFor([&] { return !delegate->asked.empty() && delegate->asked.back() == "vantle://event/1?top"; }));
    EXPECT_TRUE(delegate->frames.back().isTopFrame);
    EXPECT_EQ(delegate->frames.back().origin, "http://127.0.0.1:9");

    // A subframe's navigation is never told as the top frame's.
    webView->loadHTMLString("<html><body><iframe srcdoc=\"<script>setTimeout(function(){"
                            "location.href='vantle://event/2?sub';},0);</script>\"></iframe></body></html>",
                            "http://127.0.0.1:9/page.html");
    ASSERT_TRUE(waitFor([&] { return delegate->asked.back() == "vantle://event/2?sub"; }));
    EXPECT_FALSE(delegate->frames.back().isTopFrame);
}

TEST_F(WebViewTest, ScrollViewMirrorsThePageAndScrollsIt)
{
    auto recorder = std::make_shared<OffsetRecorder>();
    auto scroll = webView->scrollView();
    scroll->setDelegate(recorder);
    scroll->setContentInset({64, 0, 49, 0});
    webView->loadHTMLString("<html><body style='margin:0'><div style='height:2000px;width:100px'></div>"
                            "</body></html>");
    ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height == 2000; }));
    EXPECT_EQ(scroll->contentSize().width, 320);

    // Setting the offset scrolls the page; the top inset pads it (offset -64 is the page's top).
    scroll->setContentOffset({0, 500});
    EXPECT_EQ(recorder->offsets.back(), 500);
    ASSERT_TRUE(waitFor([&] { return webView->stringByEvaluatingJavaScriptFromString("window.scrollY") == "500"; }));
    scroll->setContentOffset({0, -64});
    ASSERT_TRUE(waitFor([&] { return webView->stringByEvaluatingJavaScriptFromString("window.scrollY") == "0"; }));
    EXPECT_EQ(scroll->contentOffset().y, -64) << "the padding stays while the page is at its top";

    // The page scrolling itself moves the offset.
    webView->evaluateJavaScript("window.scrollTo(0, 300)");
    ASSERT_TRUE(waitFor([&] { return scroll->contentOffset().y == 300; }));

    // A drag reports did-scroll and scrolls the page.
    size_t reported = recorder->offsets.size();
    scroll->beginDragging();
    scroll->dragWithTranslation({0, -100});
    scroll->endDragging({0, 0});
    EXPECT_GT(recorder->offsets.size(), reported);
    EXPECT_EQ(scroll->contentOffset().y, 400);
    ASSERT_TRUE(waitFor([&] { return webView->stringByEvaluatingJavaScriptFromString("window.scrollY") == "400"; }));
}

// The offset the app sets is kept while the page only follows it: the engine holds its scroll
// position in whole points (an offset between them reads back rounded), and an offset past the
// end the scroll view knew (the document grew since the last metrics) is reached once the new
// size is told, whichever of the growth and the scroll came first.
TEST_F(WebViewTest, TheAppsOffsetHoldsWhileThePageRoundsItOrHasNotToldItsGrowthYet)
{
    auto scroll = webView->scrollView();
    scroll->setContentInset({64, 0, 49, 0});
    webView->loadHTMLString("<html><body style='margin:0'><div id='box' style='height:100px;width:100px'></div>"
                            "</body></html>");
    ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height == 240; }));
    int height = 240;
    // The page's document becomes `h` high; the scroll view hears of it with the next metrics.
    auto resize = [&](int h) {
        height = h;
        webView->evaluateJavaScript("document.getElementById('box').style.height = '" + std::to_string(h) + "px'; 0",
                                    nullptr);
    };
    auto pageY = [&] { return std::atof(webView->stringByEvaluatingJavaScriptFromString("window.scrollY").c_str()); };
    enum class Growth { before, after, none };
    struct Case {
        const char* name;
        double offset; // set by the app
        Growth growth; // the page grows (untold) before the app sets the offset, after it, or not
        int height;    // the page's height then
    };
    const Case cases[] = {
        {"the page grows, then the app scrolls past the known end", 1200.4, Growth::before, 2000},
        {"the app scrolls past the known end, then the page grows", 1900.6, Growth::after, 4000},
        {"the app scrolls within the page between whole points", 2500.5, Growth::none, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.growth == Growth::before)
            resize(c.height);
        scroll->setContentOffset({0, c.offset});
        if (c.growth == Growth::after)
            resize(c.height);
        ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height == height; }));
        ASSERT_TRUE(waitFor([&] { return std::abs(pageY() - c.offset) < 1; })) << "the page stayed at " << pageY();
        // The page tells where it is once more (with a point of growth to wait for).
        resize(height + 1);
        ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height == height; }));
        EXPECT_EQ(scroll->contentOffset().y, c.offset);
    }
}

// The engine's libraries are half of what the program would map at start: kit opens them with the
// first web view, display or not.
TEST(WebEngineModuleTest, TheEngineIsMappedOnlyWhenAWebViewFirstAsksForIt)
{
    EXPECT_FALSE(gWebEngineMappedAtStart) << "the web engine was mapped before any web view asked for it";
    (void)WebEngine::isAvailable();
    EXPECT_TRUE(processMapsLibrary("libkit_webengine"));
    EXPECT_TRUE(processMapsLibrary("libwebkit2gtk"));
}

TEST(WebBrowserTest, PresentsTheAddressInItsOwnNavigationControllerAndDoneCloses)
{
    auto root = ViewController::create();
    auto window = Window::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto browser = WebBrowserViewController::presentURL(root.get(), "http://127.0.0.1:9/outside", false);
    ASSERT_TRUE(browser);
    auto navigation = std::dynamic_pointer_cast<NavigationController>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController(), browser);
    EXPECT_EQ(browser->url(), "http://127.0.0.1:9/outside");
    ASSERT_TRUE(browser->webView());
    if (browser->webView()->hasEngine())
        EXPECT_EQ(browser->webView()->request()->url, "http://127.0.0.1:9/outside");
    // Nothing to go back or forward to yet; every action is offered.
    EXPECT_FALSE(browser->backItem()->isEnabled());
    EXPECT_FALSE(browser->forwardItem()->isEnabled());
    ASSERT_TRUE(browser->reloadItem()->action);
    EXPECT_EQ(navigation->topViewController()->navigationItem().leftBarButtonItems().front(), browser->doneItem());

    browser->doneItem()->action();
    RunLoop::main().runUntil([&] { return !root->presentedViewController(); }, 180);
    EXPECT_FALSE(root->presentedViewController());
    window->setHidden(true);
}

} // namespace
} // namespace kit
