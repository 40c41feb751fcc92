/*
 * Drives a real web view to check the bridge between a page and the app. A page loaded from a
 * string calls the app by navigating to bridge addresses, and what the app sends back lands in the
 * page's `received` list. The fixture puts the bridge's delegate in front of a recording one,
 * which sees the mark address that ends a run and so tells the tests when to read the list. Trust
 * goes by the host of the base address a test opens. The list is not cleared between runs on one
 * page.
 */
#include <gtest/gtest.h>

#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"

#include "core/Vantle.h"

namespace {

// The page side of the bridge as the web templates provide it, reduced to recording what the app
// sends; `call` loads a bridge address the way the templates do.
const char* kPage = R"(<html><head><script>
var received = [];
window.Vantle = {
  trigger: function(type, id, payload) { received.push(['trigger', type, id, payload]); },
  triggerCallback: function(id, reply) { received.push(['callback', id, reply]); }
};
function call(host, path, body) {
  location.href = 'vantle://' + host + path + '?' + encodeURIComponent(JSON.stringify(body));
}
function thenMark() { setTimeout(function() { location.href = 'https://mark.example.com/done'; }, 30); }
</script></head><body>bridge page</body></html>)";

// The screen's own delegate: it sees every address that is not the bridge's and refuses it, so the
// test page never leaves.
class ScreenDelegate : public kit::WebViewDelegate {
public:
    std::vector<std::string> asked;
    // Returning false refuses the load. `rfind` with position 0 is a prefix test, so addresses
    // that start with the mark prefix are refused and others that get here may load.
    bool shouldStartLoadWithRequest(kit::WebView&, const kit::URLRequest& request, kit::WebViewNavigationType) override
    {
        // Recorded before the decision, so a refused mark address still counts in countMarks().
        asked.push_back(request.url);
        return request.url.rfind("https://mark.", 0) != 0;
    }
};

class VantleWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp, and gtest then skips the test body, so no test runs with the
        // null pointers left here. TearDown still runs.
        if (!kit::WebEngine::isAvailable())
            FAIL() << "no display: run under scripts/with-display";
        // The check is static and so shared by all bridges in the process; TearDown clears it to
        // keep it from leaking into other tests. The host must match exactly.
        Vantle::setTrustedHostCheck([](const std::string& host) { return host == "news.example.com"; });
        webView = kit::WebView::create({0, 0, 320, 240});
        bridge = std::make_shared<Vantle>();
        screen = std::make_shared<ScreenDelegate>();
        delegate = std::make_shared<VantleWebViewDelegate>(bridge, screen);
        webView->setDelegate(delegate);
        // The reply depends on the payload, so a test can tell that the payload arrived: id 3
        // gives 200, another id or none gives 201. The reply text is a script literal with an
        // unquoted key, which the page receives as an object.
        bridge->onAsync("praise", [](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
            done(payload.value("id", 0) == 3 ? "{status:200}" : "{status:201}");
        });
        // This handler returns nothing, and the page gets null as its answer. `seen` shows whether
        // the handler ran at all, apart from what the page received.
        bridge->on("seen", [this](const kit::Json& payload) { seen.push_back(payload); });
    }
    void TearDown() override { Vantle::setTrustedHostCheck(nullptr); }

    // ASSERT_TRUE needs a function returning void, and a timeout leaves this helper, not the test
    // that called it. The wait ends once the page's script has defined `call`, which run() depends
    // on.
    void open(const std::string& baseURL)
    {
        webView->loadHTMLString(kPage, baseURL);
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return webView->stringByEvaluatingJavaScriptFromString("typeof call") == "function"; }, 180));
    }
    // Runs the page script, then waits until the page has asked for the mark address, which it
    // does after every bridge address the script loaded has been decided.
    kit::Json run(const std::string& script)
    {
        // Marks pile up over the runs of a test, so the wait is for one more than before, not for
        // the first.
        size_t marks = countMarks();
        // The mark is asked for 30 ms after the script, so a timer the script sets for less, such
        // as the 5 ms one below, fires first. A longer timer would fall outside the wait.
        webView->evaluateJavaScript(script + "; thenMark();");
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return countMarks() > marks; }, 180));
        // Scripts run in order: reading after the answers were evaluated.
        return kit::json::parse(webView->stringByEvaluatingJavaScriptFromString("JSON.stringify(received)"))
            .value_or(kit::Json());
    }
    size_t countMarks() const
    {
        size_t n = 0;
        for (const auto& url : screen->asked)
            n += url.rfind("https://mark.", 0) == 0;
        return n;
    }

    std::shared_ptr<kit::WebView> webView;
    std::shared_ptr<Vantle> bridge;
    std::shared_ptr<ScreenDelegate> screen;
    std::shared_ptr<VantleWebViewDelegate> delegate;
    std::vector<kit::Json> seen;
};

TEST_F(VantleWebViewTest, ATrustedPageIsAnsweredThroughItsOwnBridge)
{
    open("http://news.example.com/news/1");
    struct Case {
        const char* name;
        std::string script;
        kit::Json expected; // what the page has received so far
    };
    // Inside the script's double quotes, \" is an escaped quote, so the id the page sends contains
    // a bare quote followed by code. If the answer were pasted together without escaping, 'pwned'
    // would show up in `received`.
    const std::string hostileId = R"(a\");received.push('pwned');//</script>)";
    // The rows run in order on one page, so each expected list holds the answers of the rows
    // before it. The third row adds nothing and repeats the second's list.
    const std::vector<Case> cases = {
        {"asynchronous handler", R"(call('event', '/9', {id: 5, type: 'praise', payload: {id: 3}}))",
         kit::Json::parse(R"([["callback","5",{"status":200}]])")},
        {"synchronous handler answers null", R"(call('event', '', {id: 6, type: 'seen', payload: {k: 'v'}}))",
         kit::Json::parse(R"([["callback","5",{"status":200}],["callback","6",null]])")},
        {"unregistered type and broken envelope: no answer",
         R"(call('event', '', {id: 7, type: 'other'}); setTimeout(function() {
              location.href = 'vantle://event?%7Bbroken'; }, 5))",
         kit::Json::parse(R"([["callback","5",{"status":200}],["callback","6",null]])")},
        {"a page id that tries to break out of the script stays a string",
         "call('event', '', {id: \"" + hostileId + "\", type: 'praise', payload: {id: 4}})",
         kit::Json::parse(R"([["callback","5",{"status":200}],["callback","6",null],)"
                          R"(["callback","a\");received.push('pwned');//</script>",{"status":201}]])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.script), c.expected);
    }
    // One entry, from the second row: the unregistered type and the broken envelope never reached
    // this handler.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], kit::Json::parse(R"({"k":"v"})"));
    EXPECT_EQ(webView->currentURL(), "http://news.example.com/news/1") << "no bridge address ever loaded";
}

TEST_F(VantleWebViewTest, TheAppCallsThePageAndGetsItsReply)
{
    open("http://news.example.com/");
    std::vector<Vantle::Reply> replies;
    // The text holds a closing script tag and both kinds of quote, to show that a payload reaches
    // the page unchanged.
    bridge->send("refresh", kit::Json::parse(R"({"text":"</script><b>\"'"})"), webView.get(),
                 [&](const Vantle::Reply& reply) { replies.push_back(reply); });
    // An empty script still makes the mark round trip, so the trigger sent above has been
    // evaluated by the time the list is read.
    auto received = run("");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], kit::Json::parse(R"(["trigger","refresh",0,{"text":"</script><b>\"'"}])"));
    // The path carries the id the trigger arrived with, 0, which picks the waiting reply handler.
    // Once answered it is dropped, hence the count of 0 below.
    run(R"(call('callback', '/0', {payload: {returnStr: 'ok'}}))");
    EXPECT_EQ(replies, std::vector<Vantle::Reply>{std::string("ok")});
    EXPECT_EQ(bridge->pendingCallbackCount(), 0u);
}

TEST_F(VantleWebViewTest, AForeignPageIsNeverAnswered)
{
    open("http://evil.example.org/");
    // The same kind of call is answered with null on the trusted host. Here the list stays empty
    // and the handler does not run either.
    EXPECT_EQ(run(R"(call('event', '', {id: 5, type: 'seen', payload: {}}))"), kit::Json::array());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(webView->currentURL(), "http://evil.example.org/");
}

TEST_F(VantleWebViewTest, ASubframeOfATrustedPageIsNeverAnswered)
{
    open("http://news.example.com/news/1");
    auto received = run(R"(var f = document.createElement('iframe');
        f.srcdoc = "<script>location.href='vantle://event?' + encodeURIComponent(JSON.stringify("
                   "{id: 8, type: 'seen', payload: {from: 'frame'}}));</script>";
        document.body.appendChild(f);
        setTimeout(function() {}, 0))");
    // The frame's call came after the frame loaded; give it the page's own round trip first.
    EXPECT_TRUE(kit::RunLoop::main().runUntil(
        [&] {
            // The page may read contentDocument because a srcdoc frame has its parent's origin.
            return webView->stringByEvaluatingJavaScriptFromString(
                       "document.querySelector('iframe').contentDocument.readyState") == "complete";
        },
        20.0));
    run("");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(received, kit::Json::array());
}

} // namespace
