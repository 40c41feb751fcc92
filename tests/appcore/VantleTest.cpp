/*
 * Exercises the Vantle bridge, through which a web page and the app exchange messages. A page
 * calls the app by loading a vantle: URL; webViewFromPageHost takes the URL and the page's host,
 * runs the registered handlers and returns whether the web view should go on loading. Answers and
 * outgoing messages leave as scripts, which a recording subclass collects instead of running them,
 * so no web view is needed. The trusted host check is static and shared by all bridges, so tests
 * that replace it put it back.
 */
#include <gtest/gtest.h>

#include "api/client/ATInitModel.h"
#include "core/Vantle.h"
#include "core/XQDefaultModel.h"
#include "core/XQServerUrl.h"
#include "kit/base/UserDefaults.h"

namespace {

class RecordingVantle : public Vantle {
public:
    std::vector<std::string> scripts;

protected:
    void evaluate(kit::WebView*, const std::string& script) override { scripts.push_back(script); }
};

class VantleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Allowing a single fixed host keeps these tests independent of the app's configuration
        // and server settings.
        Vantle::setTrustedHostCheck([](const std::string& host) { return host == "news.example.com"; });
    }
    // Null brings back the built-in rule, so the lambda does not carry over into later tests.
    void TearDown() override { Vantle::setTrustedHostCheck(nullptr); }
    bool load(const std::string& url, const std::string& page = "news.example.com")
    {
        return bridge.webViewFromPageHost(nullptr, url, page);
    }
    RecordingVantle bridge;
};

// The percent-encoded query is an envelope with id 5, type praise and payload {"id":3}. The path
// number, the envelope id and the payload id all differ, so an answer to "5" shows that the
// envelope id is the one used.
const std::string kPraise =
    "vantle://event/9?%7B%22id%22%3A5%2C%22type%22%3A%22praise%22%2C%22payload%22%3A%7B%22id%22%3A3%7D%7D";

TEST_F(VantleTest, PageEventsAreRefusedAndAnswered)
{
    struct Case {
        const char* name;
        std::string url;
        std::string page;
        bool loads;
        std::vector<std::string> scripts;
    };
    // A vantle: URL is refused even when it is malformed, has no handler or comes from a foreign
    // page, so it never turns into a navigation; in those cases no script is sent either. The
    // scheme is matched in lower case only. In the last case the quote in the page's id stays
    // escaped, which keeps the whole id inside the string literal of the answer.
    const std::vector<Case> cases = {
        {"async praise", kPraise, "news.example.com", false, {"Vantle.triggerCallback(\"5\",{status:200});"}},
        {"ordinary page", "https://news.example.com/a?x=1", "news.example.com", true, {}},
        {"unknown host", "vantle://other?%7B%7D", "news.example.com", false, {}},
        {"no query", "vantle://event", "news.example.com", false, {}},
        {"not json", "vantle://event?%7Bbroken", "news.example.com", false, {}},
        {"bad escape", "vantle://event?%zz", "news.example.com", false, {}},
        {"unregistered type",
         "vantle://event?%7B%22id%22%3A1%2C%22type%22%3A%22none%22%7D",
         "news.example.com",
         false,
         {}},
        {"foreign page", kPraise, "evil.example.org", false, {}},
        {"upper-case scheme is not the bridge", "VANTLE://event?%7B%7D", "news.example.com", true, {}},
        {"page id with a quote is escaped",
         "vantle://event?%7B%22id%22%3A%22a%5C%22)%3Balert(1)%3B%2F%2F%22%2C%22type%22%3A%22praise%22%7D",
         "news.example.com",
         false,
         {"Vantle.triggerCallback(\"a\\\");alert(1);\\/\\/\",{status:200});"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bridge for each case keeps scripts and handlers from carrying over.
        RecordingVantle b;
        // The completion's text goes into the answer as written, without quoting, so it has to be
        // a valid script expression.
        b.onAsync("praise", [](kit::WebView*, const kit::Json&, Vantle::Completion done) { done("{status:200}"); });
        EXPECT_EQ(b.webViewFromPageHost(nullptr, c.url, c.page), c.loads);
        EXPECT_EQ(b.scripts, c.scripts);
    }
}

// A page that asks for an answer to every call gets the set one for a type nobody handles; a
// broken envelope is still nobody's call.
TEST_F(VantleTest, AnUnhandledTypeGetsTheSetAnswer)
{
    bridge.onAsync("praise", [](kit::WebView*, const kit::Json&, Vantle::Completion done) { done("{status:200}"); });
    bridge.setUnhandledReply("{status:201}");
    EXPECT_FALSE(load("vantle://event?%7B%22id%22%3A1%2C%22type%22%3A%22none%22%7D"));
    // An envelope without a type counts as one that nobody handles, and its id 2 is still
    // answered.
    EXPECT_FALSE(load("vantle://event?%7B%22id%22%3A2%7D"));
    EXPECT_FALSE(load("vantle://event?%7Bbroken"));
    EXPECT_FALSE(load(kPraise));
    // Four loads give three answers: the broken envelope has no readable id to reply to, and the
    // handled type keeps its own answer.
    EXPECT_EQ(bridge.scripts, (std::vector<std::string>{"Vantle.triggerCallback(\"1\",{status:201});",
                                                       "Vantle.triggerCallback(\"2\",{status:201});",
                                                       "Vantle.triggerCallback(\"5\",{status:200});"}));
}

TEST_F(VantleTest, SynchronousHandlerGetsPayloadAndAnswersNull)
{
    kit::Json seen;
    // A handler registered with on has no completion to call, so the bridge answers by itself with
    // null once the handler has been given the payload.
    bridge.on("praise", [&](const kit::Json& payload) { seen = payload; });
    EXPECT_FALSE(load(kPraise));
    EXPECT_EQ(seen, kit::Json::parse(R"({"id":3})"));
    EXPECT_EQ(bridge.scripts, std::vector<std::string>{"Vantle.triggerCallback(\"5\",null);"});
}

TEST_F(VantleTest, TwoHandlersAnswerAfterTheSecondCompletion)
{
    // The completions are stored instead of called, which lets the test decide when each handler
    // finishes.
    Vantle::Completion first, second;
    bridge.onAsync("praise", [&](kit::WebView*, const kit::Json&, Vantle::Completion d) { first = d; });
    bridge.onAsync("praise", [&](kit::WebView*, const kit::Json&, Vantle::Completion d) { second = d; });
    load(kPraise);
    first("{status:201}");
    // With one of two handlers still open nothing is sent. The single answer then carries the
    // value of the second completion, and the first one's 201 is dropped.
    EXPECT_TRUE(bridge.scripts.empty());
    second("{status:200}");
    EXPECT_EQ(bridge.scripts, std::vector<std::string>{"Vantle.triggerCallback(\"5\",{status:200});"});
    // Removing by type takes away both handlers at once.
    bridge.off("praise");
    EXPECT_EQ(bridge.listenerCount("praise"), 0u);
}

TEST_F(VantleTest, SendsNumberMessagesAndRoutesReplies)
{
    std::optional<std::string> firstReply, secondReply;
    // An empty firstReply could mean either no call or a call without a value, so a separate flag
    // records the call.
    bool firstCalled = false;
    bridge.send("like", kit::Json::parse(R"({"a":"b/c","n":1})"), nullptr, [&](const Vantle::Reply& r) {
        firstCalled = true;
        firstReply = r;
    });
    bridge.send("share", kit::Json::object(), nullptr, [&](const Vantle::Reply& r) { secondReply = r; });
    ASSERT_EQ(bridge.scripts.size(), 2u);
    // Message numbers start at 0 and go up by one per send. The slash in the payload is written as
    // \/ in the script.
    EXPECT_EQ(bridge.scripts[0], "Vantle.trigger(\"like\", 0, {\"a\":\"b\\/c\",\"n\":1});");
    EXPECT_EQ(bridge.scripts[1], "Vantle.trigger(\"share\", 1, {});");
    EXPECT_EQ(bridge.messageCount(), 2);

    // For a callback the number in the path picks the message, unlike events, where the envelope's
    // id counts. Message 1 is answered before message 0, so replies may arrive in any order.
    EXPECT_FALSE(load("vantle://callback/1?%7B%22payload%22%3A%7B%22returnStr%22%3A%22ok%22%7D%7D"));
    EXPECT_EQ(secondReply, "ok");
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(bridge.pendingCallbackCount(), 1u);

    // Answered once only; a missing id answers message 0.
    secondReply.reset();
    load("vantle://callback/1?%7B%22payload%22%3A%7B%22returnStr%22%3A%22again%22%7D%7D");
    EXPECT_FALSE(secondReply);
    load("vantle://callback?%7B%7D");
    EXPECT_TRUE(firstCalled);
    // The envelope {} has no returnStr, so the callback runs with an empty reply.
    EXPECT_FALSE(firstReply);
    EXPECT_EQ(bridge.pendingCallbackCount(), 0u);
}

TEST_F(VantleTest, CompletionAfterTheBridgeWentDoesNothing)
{
    // Declared outside the inner block so that it outlives the bridge whose handler fills it.
    Vantle::Completion later;
    {
        RecordingVantle shortLived;
        shortLived.onAsync("praise", [&](kit::WebView*, const kit::Json&, Vantle::Completion d) { later = d; });
        shortLived.webViewFromPageHost(nullptr, kPraise, "news.example.com");
    }
    later("{status:200}"); // must not touch the destroyed bridge
}

// Without a test check the bridge trusts the hosts of the configuration's web templates and of the
// API server the app talks to (the sandbox's on a development run), and nothing else.
TEST(VantleTrustedHosts, TemplateHostsAndTheServerAreTrusted)
{
    // The defaults, the model and the server settings are process-wide, so they are cleared before
    // the test sets its own values.
    kit::UserDefaults::resetStandard();
    XQDefaultModel::resetForTesting();
    XQServerUrl::resetForTesting();
    Vantle::setTrustedHostCheck(nullptr);
    XQServerUrl::sharedInstance().setEnvironmentUrl("http://127.0.0.1:4567");
    auto model = std::make_shared<ATInitModel>();
    model->newsTemplateUrl = "https://m.kiv-app.com/news/detail.html";
    // Mixed case, a port and a query show how the host is taken from a template: this one must
    // match plain sell.example.com.
    model->selldetailUrl = "http://Sell.Example.com:8080/sell?id=";
    XQDefaultModel::sharedInstance().setIniModel(model);
    // The whole host has to match. A parent domain, a longer name that merely begins with a
    // trusted host, and an empty host are all refused.
    const std::vector<std::pair<std::string, bool>> hosts = {
        {"127.0.0.1", true},
        {"m.kiv-app.com", true},
        {"sell.example.com", true},
        {"kiv-app.com", false},
        {"evil.example.org", false},
        {"", false},
        {"m.kiv-app.com.evil.org", false},
    };
    for (const auto& [host, trusted] : hosts)
        EXPECT_EQ(Vantle::isTrustedHost(host), trusted) << host;

    // The same rule is now checked through a real call: the handler for "seen" answers null to a
    // template host, and a foreign page adds no second script.
    RecordingVantle bridge;
    bridge.on("seen", [](const kit::Json&) {});
    const std::string seen = "vantle://event?%7B%22id%22%3A1%2C%22type%22%3A%22seen%22%7D";
    EXPECT_FALSE(bridge.webViewFromPageHost(nullptr, seen, "m.kiv-app.com"));
    EXPECT_EQ(bridge.scripts, std::vector<std::string>{"Vantle.triggerCallback(\"1\",null);"});
    EXPECT_FALSE(bridge.webViewFromPageHost(nullptr, seen, "www.example.net"));
    EXPECT_EQ(bridge.scripts.size(), 1u) << "a foreign page gets no answer";
    // The model and the server address set above would otherwise stay in place for tests that run
    // later.
    XQDefaultModel::resetForTesting();
    XQServerUrl::resetForTesting();
}

} // namespace
