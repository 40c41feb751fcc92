#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"

namespace kit {
namespace {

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

class RecordingDelegate : public WebViewDelegate {
public:
    std::vector<std::string> asked;
    std::vector<WebViewNavigationType> types;
    int finished = 0;
    std::vector<Error> failures;

    bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override
    {
        asked.push_back(request.url);
        types.push_back(type);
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
            GTEST_SKIP() << "no display: the web view cases need one (run them under xvfb-run)";
        webView = WebView::create({0, 0, 320, 240});
        delegate = std::make_shared<RecordingDelegate>();
        webView->setDelegate(delegate);
    }

    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 20.0); }

    std::shared_ptr<WebView> webView;
    std::shared_ptr<RecordingDelegate> delegate;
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

} // namespace
} // namespace kit
