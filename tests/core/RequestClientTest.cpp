/*
 * Exercises the request client from the outgoing parameters to what the application sees of the
 * answer: common parameters and signature, login token, decoded result, notice counts, forced
 * logout, toasts, timeout record and log contents. A request is sent to the sandbox server, whose
 * routes and faults shape the answer, and an Outcome collects the callback. Side effects outside
 * the callback are caught by RecordingDelegate and NoticeRecorder. Both are installed in shared
 * places, so they must be in place before the request starts.
 */
#include "tests/support/MonitorQueues.h"
#include "tests/core/CoreFixture.h"

#include "api/client/ATClientInitFacade.h"
#include "api/users/ATUsersMyFacade.h"
#include "core/AppDelegate.h"
#include "core/KQUtilSign.h"
#include "core/KQUtilToast.h"
#include "core/TQRpcClient.h"
#include "core/XQNetWorkTool.h"
#include "kit/base/Log.h"
#include "kit/net/Error.h"
#include "kit/net/HttpSession.h"
#include "kit/base/Json.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace {

using RequestClient = CoreTest;

// called tells "no callback yet" from a callback that brought neither result, error nor JSON.
struct Outcome {
    bool called = false;
    kit::Object result;
    std::optional<kit::Error> error;
    std::shared_ptr<const kit::Json> json;
};

TQRpcClient::Completion capture(Outcome& out)
{
    // Holds a reference to the Outcome, which therefore has to outlive the request.
    return [&out](kit::Object result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json) {
        out.called = true;
        out.result = std::move(result);
        out.error = std::move(error);
        out.json = std::move(json);
    };
}

// The application delegate as the request client sees it: records the login screens asked for.
class RecordingDelegate final : public AppDelegate {
public:
    struct GuestViewCall {
        bool animated;
        bool atLogin;
    };
    // One entry per call, so a test can tell a single login screen from a repeated one.
    std::vector<GuestViewCall> guestViewCalls;

    std::shared_ptr<kit::NavigationController> rootNavController() override { return nullptr; }
    void showGuestView(bool animated, bool atLogin) override { guestViewCalls.push_back({animated, atLogin}); }
    void loginSeccess() override {}
    void selectTabIndex(int64_t) override {}
};

// Every notice the request client handed on, in order.
struct NoticeRecorder {
    // An entry without a value stands for an answer that carried no counts, so the size counts the
    // handler's calls and the entries tell what each one brought.
    std::vector<std::optional<kit::Json>> notices;
    NoticeRecorder()
    {
        // The handler is static in the client and captures this; the recorder must not be moved or
        // copied while it is installed.
        TQRpcClient::setNoticeHandler([this](const std::optional<kit::Json>& notice) { notices.push_back(notice); });
    }
    // Takes the handler out again, since it would otherwise point at a destroyed recorder when the
    // next answer arrives.
    ~NoticeRecorder() { TQRpcClient::setNoticeHandler(nullptr); }
};

ATUsersModel member(int32_t id)
{
    ATUsersModel m;
    m.userId = id;
    m.userName = "球鞋控";
    return m;
}

TEST_F(RequestClient, NilParametersCarryCommonParametersAndAValidSign)
{
    auto& server = sandbox().server();
    // The sandbox checks with the client's own signing code.
    server.setSigningFunction([](const kit::Json& params) { return KQUtil::getRequestCodeSign(params); });
    Outcome out;
    // Null parameters must still produce a full request: the common parameters are added and
    // signed although the caller gave none.
    TQRpcClient::requestWithGet("/client/init", nullptr, "ATClientInitResult", capture(out));
    ASSERT_TRUE(waitFor([&] { return out.called; }));
    ASSERT_FALSE(out.error);
    auto record = server.lastRequest("/client/init");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 200);
    const auto& p = record->params;
    EXPECT_EQ(p.value("platform", ""), "iphone");
    EXPECT_EQ(p.value("mode", ""), "0");
    EXPECT_EQ(p.value("token", ""), sandbox().appToken());
    EXPECT_EQ(p.value("v", ""), AppSettings::shared().appVersion());
    EXPECT_FALSE(p.value("uuid", "").empty());
    EXPECT_FALSE(p.value("_timestamp", "").empty());
    EXPECT_EQ(p.value("sign", "").size(), 32u);
    // Nobody was saved as logged in, so the key must be missing altogether rather than sent empty.
    EXPECT_FALSE(p.contains("loginToken"));
}

TEST_F(RequestClient, SandboxAcceptsEverySignedShape)
{
    auto& server = sandbox().server();
    server.setSigningFunction([](const kit::Json& params) { return KQUtil::getRequestCodeSign(params); });
    // Shapes that could be written differently on the two sides of the signature: an empty array
    // and empty string, a number beside an array, slashes and non-ASCII text. The last one brings
    // its own values for common keys, which the client must overwrite: mode "7" has to arrive as
    // "0" and platform "android" as "iphone".
    const char* shapes[] = {
        R"({"ids":[],"q":""})",
        R"({"ids":["abc"],"n":5})",
        R"({"urls":["http://a/b","c/d"],"text":"球鞋 / 潮流"})",
        R"({"mode":"7","v":"0.0","token":"x","platform":"android","uuid":"u","_timestamp":"1"})",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        Outcome out;
        TQRpcClient::requestWithPost("/client/accuse", *kit::json::parse(shape), "ATClientAccuseResult", capture(out));
        ASSERT_TRUE(waitFor([&] { return out.called; }));
        auto record = server.lastRequest("/client/accuse");
        ASSERT_TRUE(record);
        // Only a refused signature counts as a failure here; the route may turn these contents
        // down for other reasons.
        EXPECT_NE(record->status, 403) << "signature refused";
        EXPECT_EQ(record->params.value("mode", ""), "0");
        EXPECT_EQ(record->params.value("platform", ""), "iphone");
        EXPECT_FALSE(record->params.contains("loginToken"));
    }
}

TEST_F(RequestClient, LoginTokenTravelsWhenLoggedIn)
{
    auto& server = sandbox().server();
    // Saving the user with a token is what logs in; the token must then travel without the caller
    // passing it.
    KQUserManager::sharedInstance().saveUser(member(42), "login-token-42");
    Outcome out;
    TQRpcClient::requestWithGet("/client/init", kit::Json::object(), "ATClientInitResult", capture(out));
    ASSERT_TRUE(waitFor([&] { return out.called; }));
    EXPECT_EQ(server.lastRequest("/client/init")->params.value("loginToken", ""), "login-token-42");
}

TEST_F(RequestClient, Status700LogsOutWithoutCallingBack)
{
    auto& server = sandbox().server();
    // The status comes once as a number and once as text, and both must count as 700.
    for (const char* status : {"700", "\"700\""}) {
        SCOPED_TRACE(status);
        // Put together as text so that the quotes reach the wire: the passes send
        // {"status":700,...} and {"status":"700",...}.
        std::string body = std::string(R"({"status":)") + status + R"(,"msg":"expired","data":""})";
        // The route takes the body by value because it stays in the router after this pass ends.
        // The request after the loop is still answered by the second pass's "700".
        server.router().replace("GET", "/test/expired", sandbox::Access::open,
                                [body](sandbox::Context&) { return sandbox::Reply::bytes(body, "application/json"); });
        // A fresh delegate and an emptied toast list for each pass, so that the exact counts below
        // cover this pass alone.
        auto delegate = std::make_shared<RecordingDelegate>();
        AppDelegate::setShared(delegate);
        KQUtil::clearRecentToasts();
        KQUserManager::sharedInstance().saveUser(member(7), "tok");
        bool called = false;
        TQRpcClient::requestWithGet(
            "/test/expired", nullptr, "ATClientInitResult",
            [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { called = true; });
        // There is no callback to wait for, so the logout itself is the signal. The loop then runs
        // until idle, so that a callback, toast or login screen still queued would be seen.
        ASSERT_TRUE(waitFor([&] { return !KQUserManager::sharedInstance().isLogin(); }));
        kit::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(called);
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"登录信息已失效，请重新登录"});
        ASSERT_EQ(delegate->guestViewCalls.size(), 1u);
        EXPECT_TRUE(delegate->guestViewCalls[0].atLogin);
        // Logging out must clear the stored token as well, not just the user in memory.
        EXPECT_FALSE(KQUserManager::readToken().has_value());
    }
    // Nobody logged in: logout runs, but no toast, no login screen and no notice counts.
    auto delegate = std::make_shared<RecordingDelegate>();
    AppDelegate::setShared(delegate);
    KQUtil::clearRecentToasts();
    NoticeRecorder notices;
    bool called = false;
    TQRpcClient::requestWithGet(
        "/test/expired", nullptr, "ATClientInitResult",
        [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { called = true; });
    // Two requests came from the loop above, so the third on record is this one.
    ASSERT_TRUE(waitFor(
        [&] { return !server.requests("/test/expired").empty() && server.requests("/test/expired").size() >= 3; }));
    // The server having the request does not mean the client has dealt with the answer, so the
    // task must finish too before the absence of effects says anything.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/test/expired") == 0; }));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_TRUE(delegate->guestViewCalls.empty());
    EXPECT_TRUE(notices.notices.empty());
    // Drops the recording delegate from the shared slot, so that it does not serve whatever runs
    // next.
    AppDelegate::setShared(nullptr);
}

TEST_F(RequestClient, NoticeCountsReachTheNoticeHandler)
{
    auto& server = sandbox().server();
    // "fav" is deliberately not a number: the counts must reach the handler as the server sent
    // them, without filtering or conversion.
    server.router().get("/test/notice", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::ok("").withNotice({{"reply", 3}, {"fav", "x"}, {"fans", 1}});
    });
    NoticeRecorder notices;
    Outcome out;
    TQRpcClient::requestWithGet("/test/notice", nullptr, "ATClientAccuseResult", capture(out));
    ASSERT_TRUE(waitFor([&] { return out.called; }));
    // Asked for as ATClientAccuseResult but read through its base type, since only the status
    // matters here.
    auto result = out.result.as<ATBaseResult>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    ASSERT_EQ(notices.notices.size(), 1u);
    ASSERT_TRUE(notices.notices[0]);
    EXPECT_EQ(*notices.notices[0], (kit::Json{{"reply", 3}, {"fav", "x"}, {"fans", 1}}));
    // An answer without counts still reaches the handler, with none.
    Outcome plain;
    TQRpcClient::requestWithGet("/client/init", nullptr, "ATClientInitResult", capture(plain));
    ASSERT_TRUE(waitFor([&] { return plain.called; }));
    ASSERT_EQ(notices.notices.size(), 2u);
    EXPECT_FALSE(notices.notices[1]);
}

TEST_F(RequestClient, UnknownClassGivesNoResultButTheJson)
{
    sandbox();
    Outcome out;
    // The class name steers the decoding alone. The exchange itself succeeds, so the callback
    // still comes, with a nil result and the raw JSON whose status is 200.
    TQRpcClient::requestWithGet("/client/init", nullptr, "NoSuchResultClass", capture(out));
    ASSERT_TRUE(waitFor([&] { return out.called; }));
    EXPECT_TRUE(out.result.isNil());
    ASSERT_TRUE(out.json);
    EXPECT_EQ((*out.json)["status"], 200);
}

// The raw request as the system has it (nothing in it calls this): a GET of the URL as given,
// whatever the method text, with the parameters unchanged (no common parameters, no signature); the
// answer's JSON as both the result and the raw JSON; a failure shows the error's domain as a toast
// and calls nothing back.
TEST_F(RequestClient, RawRequestGetsTheUrlAsGivenAndAFailureOnlyShowsTheDomain)
{
    auto& server = sandbox().server();
    // Open access, because the raw request carries no signature for the server to check.
    server.router().replace("GET", "/test/raw", sandbox::Access::open,
                            [](sandbox::Context&) { return sandbox::Reply::json(kit::Json{{"raw", 7}}); });
    const std::string url = sandbox().baseUrl() + "/test/raw";
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        Outcome out;
        // With "POST" the server must still record a GET, and the parameters must equal exactly
        // {"a": "1"}; one added common parameter would break the comparison.
        TQRpcClient::requestWithMethod(method, url, kit::Json{{"a", "1"}}, capture(out));
        ASSERT_TRUE(waitFor([&] { return out.called; }));
        EXPECT_FALSE(out.error);
        ASSERT_TRUE(out.json);
        EXPECT_EQ(*out.json, (kit::Json{{"raw", 7}}));
        // Gives a null pointer when the result does not hold JSON, hence the check before it is
        // dereferenced.
        const kit::Json* result = out.result.json();
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, *out.json);
        auto request = server.lastRequest("/test/raw");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        EXPECT_EQ(request->params, (kit::Json{{"a", "1"}}));
    }
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    server.setFault("/test/raw", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    Outcome failed;
    TQRpcClient::requestWithMethod("GET", url, nullptr, capture(failed));
    // The toast is the sole sign of the failure, so it ends the wait; running until idle
    // afterwards would let a wrongly made callback show.
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(failed.called);
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{kit::net::kResponseErrorDomain});
    server.clearFaults();
}

TEST_F(RequestClient, TimeoutRecordsSystemLogAndShowsNoToast)
{
    auto& server = sandbox().server();
    sandbox::Fault fault;
    // Must stay longer than the session's timeout below: the answer is held for 1 second and the
    // client gives up after 0.2, so the timeout comes first.
    fault.delay = 1.0;
    server.setFault("/client/init", fault);
    kit::net::HttpSession::Configuration configuration;
    configuration.timeoutInterval = 0.2;
    // Has to replace the shared manager's session before the request is made, because the request
    // goes out through that session.
    XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(configuration));
    // Sets the network state that turns up in the expected tag as isWifi=1.
    XQNetWorkTool::sharedInstance().setCurrentStatus(1);
    Outcome out;
    TQRpcClient::requestWithGet("/client/init", nullptr, "ATClientInitResult", capture(out));
    ASSERT_TRUE(waitFor([&] { return out.called; }));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, -1001);
    EXPECT_TRUE(out.result.isNil());
    EXPECT_FALSE(out.json);
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    // The record is stored by background work, so that work must finish before the stored queue is
    // read.
    kit::dispatch::drainBackground();
    auto events = kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::event);
    // The parts follow each other without separators: the fixed prefix, the network state, the
    // base URL and the path.
    std::string expected = "systemLog_version_2_overtimeisWifi=1" + sandbox().baseUrl() + "/client/init";
    bool found = false;
    // The queue may hold other events as well, so the tag is searched for instead of expected at a
    // fixed place.
    for (const auto& record : events)
        found = found || record.value("tag", "") == expected;
    EXPECT_TRUE(found) << expected;
    server.clearFaults();
}

TEST_F(RequestClient, FacadeWithoutCompletionStillRunsTheLoginCheck)
{
    auto& server = sandbox().server();
    server.router().replace("GET", "/users/my", sandbox::Access::open,
                            [](sandbox::Context&) { return sandbox::Reply::fail(700, "expired"); });
    KQUserManager::sharedInstance().saveUser(member(9), "tok");
    // With a null completion there is nothing to call back, yet the answer must still be examined:
    // status 700 has to log the member out, which is the one effect waited for.
    ATUsersMyFacade().myCompletion(nullptr);
    ASSERT_TRUE(waitFor([&] { return !KQUserManager::sharedInstance().isLogin(); }));
}

} // namespace

namespace {

// With everything logged (debug level, to the file), a member's requests that succeed, fail on the
// server and lose their connection leave no token, password, signature or salt in the log.
TEST_F(RequestClient, LogsCarryNoSecrets)
{
    auto& server = sandbox().server();
    // Both settings must be made before the first request, or the log would miss the lines being
    // examined.
    kit::log::setLevel(kit::log::Level::debug);
    kit::log::setFileLogging(true);
    const std::string loginToken = server.store().createSession(42);
    const std::string password = "pw-digest-0f9e8d7c6b5a";
    KQUserManager::sharedInstance().saveUser(member(42), loginToken);

    // Three endings, three outcomes: an answer, a server error and a lost connection, each of
    // which may log something different.
    Outcome ok, failed, dropped;
    TQRpcClient::requestWithGet("/users/my", kit::Json{{"password", password}, {"mobile", "13800138000"}},
                                "ATUsersMyResult", capture(ok));
    ASSERT_TRUE(waitFor([&] { return ok.called; }));
    server.setFault("/client/init", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    TQRpcClient::requestWithGet("/client/init", kit::Json{{"pwd", password}}, "ATClientInitResult", capture(failed));
    ASSERT_TRUE(waitFor([&] { return failed.called; }));
    // Set on the same path as the previous fault, so it must wait until the failed request has
    // called back.
    server.setFault("/client/init", sandbox::Fault{.kind = sandbox::Fault::Kind::drop});
    TQRpcClient::requestWithGet("/client/init", nullptr, "ATClientInitResult", capture(dropped));
    ASSERT_TRUE(waitFor([&] { return dropped.called; }));
    kit::RunLoop::main().runUntilIdle();

    // Read from the server's record, so it is the signature that really travelled.
    const auto sign = server.lastRequest("/users/my")->params.value("sign", "");
    // Also keeps an empty string out of the search below: looking for "" succeeds at position 0
    // and would report a leak that isn't there.
    ASSERT_EQ(sign.size(), 32u);
    const std::string log = kit::files::read(kit::log::filePath()).value_or("");
    // The log is read first; then file logging and the level are set back so that later tests
    // don't run with full logging.
    kit::log::setFileLogging(false);
    kit::log::setLevel(kit::log::Level::warning);
    // An empty log would pass the search without proving anything.
    ASSERT_FALSE(log.empty());
    for (const std::string& secret : {loginToken, password, sign, sandbox().appToken(), sandbox().signingSalt()})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

} // namespace
