/*
 * Tests the HTTP layer from parameter encoding up to whole transfers. The plain tests call the
 * encoding, progress and response-reading functions directly, while the fixture tests send
 * requests to a sandbox server that lives in the same process. Completions run on the main loop,
 * so a test starts a request with a closure that fills a local record, turns the loop until the
 * record says done, and then reads the result. The server is shared by a suite and is reset before
 * each fixture test; the session is new each time. A fault has to be set on the server before the
 * request it is meant for.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/JsonKeys.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/LazyLibrary.h"
#include "kit/base/RunLoop.h"
#include "kit/net/FormEncoding.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "api/ATRequestSign.h"
#include "sandbox/Signature.h"

using kit::Json;
using namespace kit::net;

namespace {

// Compares JSON values regardless of key order.
Json unordered(const Json& value)
{
    return kiv_test::keysSorted(value);
}

// What one request left behind, read after the wait. The optionals keep "nothing was delivered"
// apart from a delivered JSON null, and done is the flag that waitFor watches.
struct Outcome {
    bool done = false;
    std::optional<Json> json;
    std::optional<kit::Error> error;
    Response response;
};

// The closure holds the outcome by reference, so the outcome has to stay alive until the
// completion has run. That is why it is declared before the request and waited for in the same
// scope.
JsonCompletion recordInto(Outcome& outcome)
{
    return
        [&outcome](const std::optional<Json>& json, const std::optional<kit::Error>& error, const Response& response) {
            // The order of these assignments does not matter: the closure runs on the loop that
            // waitFor turns, so nobody looks at the flag before the closure has returned.
            outcome.done = true;
            outcome.json = json;
            outcome.error = error;
            outcome.response = response;
        };
}

// The flag is taken by reference and looked at again as the loop turns; a copy would stay false
// for good. Sleeping here instead of turning the loop would keep the completion from running at
// all.
bool waitFor(const bool& flag, double seconds = 10)
{
    return kit::RunLoop::main().runUntil([&] { return flag; }, seconds);
}

// The sandbox belongs to the suite and the session to the single test, so a time-out set on one
// session does not carry over to the next test. What does carry over, the server's faults and its
// request log, is cleared in SetUp.
class HttpSessionTest : public ::testing::Test {
protected:
    // Runs once per suite, not once per fixture class. The death tests further down use this class
    // under another name, so they count as a suite of their own and get their own sandbox.
    static void SetUpTestSuite()
    {
        sandbox_ = new sandbox::InProcess();
        // The sandbox's routes answer one method each; this one takes GET and POST, signed.
        sandbox_->server().router().any(kEchoPath, sandbox::Access::signed_,
                                        [](sandbox::Context&) { return sandbox::Reply::ok(); });
    }
    // Used above its declaration, which works because member function bodies are compiled as if
    // they stood after the whole class.
    static constexpr const char* kEchoPath = "/kit/echo";
    static void TearDownTestSuite()
    {
        // The pointer is static and outlives the suite, so it is set to null after the delete and
        // does not dangle until the next suite sets it again.
        delete sandbox_;
        sandbox_ = nullptr;
    }
    void SetUp() override
    {
        // A delay or global fault left by the previous test would hit this test's first request,
        // and left-over records would be found by lastRequest and requests.
        sandbox_->server().clearFaults();
        sandbox_->server().clearRequests();
        session_ = HttpSession::create();
    }

    // The common parameters and the signature, as the request client adds them.
    Json signedParams(Json params) const
    {
        // A null value is turned into an empty object, so a caller can pass {} and still get the
        // common parameters and a signature.
        if (params.is_null())
            params = Json::object();
        params["platform"] = "iphone";
        params["_timestamp"] = "1700000000000";
        params["token"] = sandbox_->appToken();
        params["mode"] = "0";
        // Signing comes last because the signature is computed over the parameters as they stand
        // here. A value changed afterwards no longer matches it, which the tampering test relies
        // on. The salt is the sandbox's own, so both ends compute with the same one.
        params["sign"] = ATRequestSign::signWithSalt(params, sandbox_->signingSalt());
        return params;
    }

    // Plain joining, so the path has to bring its leading slash.
    std::string url(const std::string& path) const { return sandbox_->baseUrl() + path; }

    static sandbox::InProcess* sandbox_;
    std::shared_ptr<HttpSession> session_;
};

sandbox::InProcess* HttpSessionTest::sandbox_ = nullptr;

} // namespace

// The table fixes the wire format. Keys come out sorted, list elements repeat the key with escaped
// brackets, and a dictionary puts its inner key in the brackets, so d with x and y becomes d[x]
// and d[y]. An empty list adds nothing, not even a separator, while null leaves the bare key
// without an equals sign. Booleans become 1 and 0. A space is written %20 and a plus sign %2B, but
// the slash and the question mark stay as they are.
TEST(FormEncoding, EncodesListsDictionariesAndReservedCharacters)
{
    struct Case {
        Json params;
        std::string expected;
    };
    const Case cases[] = {
        {Json::object(), ""},
        {{{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
        {{{"ids", {1, 2}}}, "ids%5B%5D=1&ids%5B%5D=2"},
        {{{"d", {{"y", "b"}, {"x", "a"}}}}, "d%5Bx%5D=a&d%5By%5D=b"},
        {{{"empty", Json::array()}, {"k", "v"}}, "k=v"},
        {{{"t", true}, {"f", false}, {"n", -5}, {"x", 1.5}}, "f=0&n=-5&t=1&x=1.5"},
        {{{"nil", nullptr}}, "nil"},
        {{{"q", "a b&c=d+e/f?g#h%"}}, "q=a%20b%26c%3Dd%2Be/f%3Fg%23h%25"},
        {{{"c", "球鞋"}}, "c=%E7%90%83%E9%9E%8B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formEncode(c.params), c.expected) << c.params.dump();
    // The separator depends on the address: a question mark when it has no query yet, an ampersand
    // when one such as x=0 is already there. Without parameters the address comes back unchanged,
    // with no trailing question mark.
    EXPECT_EQ(urlWithQuery("http://h/p", {{"a", "1"}}), "http://h/p?a=1");
    EXPECT_EQ(urlWithQuery("http://h/p?x=0", {{"a", "1"}}), "http://h/p?x=0&a=1");
    EXPECT_EQ(urlWithQuery("http://h/p", Json::object()), "http://h/p");
}

// The fields are completed, then total. An unknown or empty total (-1 or 0) gives 0 whatever has
// been completed, and a count past the total is capped, so 20 of 10 gives 1.0 and not 2.0.
TEST(Progress, FractionNeverDividesByZero)
{
    EXPECT_EQ((Progress{10, 0}).fractionCompleted(), 0);
    EXPECT_EQ((Progress{10, -1}).fractionCompleted(), 0);
    EXPECT_DOUBLE_EQ((Progress{5, 10}).fractionCompleted(), 0.5);
    EXPECT_DOUBLE_EQ((Progress{20, 10}).fractionCompleted(), 1.0);
}

TEST(ReadJsonResponse, RefusesWhatItDoesNotAccept)
{
    struct Case {
        long status;
        std::string type;
        std::string body;
        bool json;
        std::optional<int64_t> errorCode;
    };
    // An empty body under a JSON type gives neither a value nor an error, so a missing error does
    // not prove that there is a value. The text 12 is valid JSON but is refused because it is
    // neither an object nor an array. The 404 row fails although its body would parse. The last
    // row nests 511 arrays inside one object, 512 levels in all, and is still accepted.
    const Case cases[] = {
        {200, "application/json; charset=utf-8", "{\"a\":1}", true, std::nullopt},
        {200, "text/json", "[1,2]", true, std::nullopt},
        {200, "application/json", "", false, std::nullopt},
        {200, "application/json", "12", false, kJsonReadingError},
        {200, "application/json", "{\"a\":", false, kJsonReadingError},
        {200, "text/html", "{}", false, kURLErrorCannotDecodeContentData},
        {404, "application/json", "{}", false, kURLErrorBadServerResponse},
        // Nesting the walks over the value could not survive is refused like broken text.
        {200, "application/json", std::string(50000, '[') + std::string(50000, ']'), false, kJsonReadingError},
        {200, "application/json", "{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}", true, std::nullopt},
    };
    for (const auto& c : cases) {
        Response response;
        response.statusCode = c.status;
        response.headers = {{"Content-Type", c.type}};
        response.body = c.body;
        auto [json, error] = readJsonResponse(response);
        EXPECT_EQ(json.has_value(), c.json) << c.body;
        // Comparing optionals checks two things at once: that an error came exactly when one is
        // expected, and that it has the right code.
        EXPECT_EQ(error ? std::optional<int64_t>(error->code) : std::nullopt, c.errorCode) << c.body;
    }
}

TEST_F(HttpSessionTest, ParametersArriveExactlyAsSent)
{
    const Json params = {
        {"list", {"a", "b c", "球鞋"}},
        {"cjk", "限量款 Air 配色 #1"},
        {"reserved", "a&b=c?d/e+f%g#h[]:@!$'()*,;"},
        {"dict", {{"x", "1"}, {"y", "二"}}},
        {"n", 42},
        {"empty", Json::array()},
    };
    // Differs from what was sent in two places, because a form carries only text. The number 42
    // arrives as the string "42", and the empty list is gone since it encodes to nothing.
    const Json expected = {
        {"list", {"a", "b c", "球鞋"}},
        {"cjk", "限量款 Air 配色 #1"},
        {"reserved", "a&b=c?d/e+f%g#h[]:@!$'()*,;"},
        {"dict", {{"x", "1"}, {"y", "二"}}},
        {"n", "42"},
    };
    // Both methods send the same parameters, so a difference in how either one encodes them shows
    // up. The paths differ because /client/init is the GET route, while the echo path was
    // registered for any method.
    for (bool post : {false, true}) {
        Outcome outcome;
        const std::string path = post ? kEchoPath : "/client/init";
        if (post)
            session_->POST(url(path), signedParams(params), recordInto(outcome));
        else
            session_->GET(url(path), signedParams(params), recordInto(outcome));
        ASSERT_TRUE(waitFor(outcome.done));
        ASSERT_FALSE(outcome.error) << outcome.error->description;
        // This status is a member of the JSON answer, not the HTTP status. The sandbox checks the
        // signature against the parameters it decoded, so a value altered on the way would already
        // show here.
        EXPECT_EQ((*outcome.json)["status"], 200) << "signed request refused, post=" << post;
        auto record = sandbox_->server().lastRequest(path);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->method, post ? "POST" : "GET");
        // The parameters added by signedParams are taken out again, leaving the test's own ones to
        // compare. Key order is levelled on both sides because the form sends keys sorted.
        Json received = record->params;
        for (const char* common : {"platform", "_timestamp", "token", "mode", "sign"})
            received.erase(common);
        EXPECT_EQ(unordered(received), unordered(expected)) << "post=" << post;
    }
}

TEST_F(HttpSessionTest, SignatureCheckRefusesTamperedAndUnsignedRequests)
{
    Json good = signedParams({{"ids", {3, 17}}, {"q", "白色"}});
    // Copied after signing, so it still carries the signature made for the old value of q. That
    // makes the changed value the one difference the server can object to.
    Json tampered = good;
    tampered["q"] = "黑色";
    Json unsignedParams = good;
    unsignedParams.erase("sign");
    struct Case {
        Json params;
        int status;
    };
    // Refusals come as an ordinary JSON answer with another status inside, not as a transport
    // error, hence the check below that json is present in all three cases.
    const Case cases[] = {
        {good, 200}, {tampered, sandbox::kStatusWrongSignature}, {unsignedParams, sandbox::kStatusMissingParameters}};
    for (const auto& c : cases) {
        Outcome outcome;
        session_->GET(url("/client/init"), c.params, recordInto(outcome));
        ASSERT_TRUE(waitFor(outcome.done));
        ASSERT_TRUE(outcome.json);
        EXPECT_EQ((*outcome.json)["status"], c.status) << c.params.dump();
    }
}

TEST_F(HttpSessionTest, ShortTimeoutEndsWithTimeoutCodeOnTime)
{
    // The server waits 3 seconds while the session gives up after 0.2, so the time-out has to come
    // first.
    sandbox_->server().setFault("/client/init", sandbox::Fault{.delay = 3.0});
    session_->setTimeoutInterval(0.2);
    Outcome outcome;
    auto start = std::chrono::steady_clock::now();
    session_->GET(url("/client/init"), signedParams({}), recordInto(outcome));
    ASSERT_TRUE(waitFor(outcome.done));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, kURLErrorTimedOut);
    EXPECT_EQ(outcome.error->domain, kURLErrorDomain);
    // The lower bound leaves 10 ms for timer rounding below the 0.2 seconds. The upper bound is
    // half the server's delay, so an end caused by the late answer cannot pass as a time-out.
    EXPECT_GE(elapsed, 0.19);
    EXPECT_LT(elapsed, 1.5);
}

// The time-out fires at its set time, whatever the request sent: an answer that comes after it is
// never seen, one that comes before it is. A sent body is activity once, when it goes out, not at
// every later progress report. Checked on the outcome only, with short delays.
TEST_F(HttpSessionTest, TimeoutFiresBeforeALateAnswer)
{
    struct Case {
        double delay;   // seconds before the server answers
        double timeout; // the request's time-out
        bool timesOut;
    };
    // The two rows lie on either side of the time-out with wide gaps, 0.6 against 0.1 seconds and
    // 0.05 against 5, so a slow machine hardly changes which event comes first.
    const Case cases[] = {
        {0.6, 0.1, true},
        {0.05, 5.0, false},
    };
    for (const auto& c : cases) {
        for (std::string method : {"GET", "POST"}) {
            SCOPED_TRACE(testing::Message() << method << " delay " << c.delay << " timeout " << c.timeout);
            const std::string path = method == "GET" ? "/client/init" : kEchoPath;
            sandbox_->server().setFault(path, sandbox::Fault{.delay = c.delay});
            Outcome outcome;
            // The two branches also cover the two places a time-out can be set: GET puts it on the
            // request, POST on the session.
            if (method == "GET") {
                // The request's own time-out over the session's.
                Request request;
                request.url = urlWithQuery(url("/client/init"), signedParams({}));
                request.timeoutInterval = c.timeout;
                // This completion receives the bare response without parsed JSON, so recordInto
                // does not fit and the fields are filled by hand. The json member stays empty on
                // this branch.
                session_->dataTask(request,
                                   [&outcome](const Response& response, const std::optional<kit::Error>& error) {
                                       outcome.done = true;
                                       outcome.error = error;
                                       outcome.response = response;
                                   });
            } else {
                // The session keeps this value until it is set again, so each POST round sets its
                // own.
                session_->setTimeoutInterval(c.timeout);
                session_->POST(url(path), signedParams({}), recordInto(outcome));
            }
            ASSERT_TRUE(waitFor(outcome.done));
            if (c.timesOut) {
                ASSERT_TRUE(outcome.error);
                EXPECT_EQ(outcome.error->code, kURLErrorTimedOut);
                EXPECT_EQ(outcome.error->domain, kURLErrorDomain);
            } else {
                EXPECT_FALSE(outcome.error) << outcome.error->description;
                EXPECT_EQ(outcome.response.statusCode, 200);
            }
        }
    }
}

TEST_F(HttpSessionTest, ServerFaultsBecomeErrorsNeverCrashes)
{
    using Kind = sandbox::Fault::Kind;
    struct Case {
        Kind kind;
        std::string domain;
        int64_t code;
    };
    // The domain tells which stage failed. A 500 is refused for its status, malformed text fails
    // in the JSON reader, and an answer cut short or a dropped connection both count as a lost
    // connection.
    const Case cases[] = {
        {Kind::http500, kResponseErrorDomain, kURLErrorBadServerResponse},
        {Kind::malformedJson, kJsonErrorDomain, kJsonReadingError},
        {Kind::truncated, kURLErrorDomain, kURLErrorNetworkConnectionLost},
        {Kind::drop, kURLErrorDomain, kURLErrorNetworkConnectionLost},
    };
    for (const auto& c : cases) {
        // A global fault is not tied to a path, and each round sets the kind it needs before its
        // request goes out.
        sandbox_->server().setGlobalFault(sandbox::Fault{.kind = c.kind});
        Outcome outcome;
        session_->POST(url(kEchoPath), signedParams({}), recordInto(outcome));
        ASSERT_TRUE(waitFor(outcome.done));
        ASSERT_TRUE(outcome.error) << static_cast<int>(c.kind);
        EXPECT_EQ(outcome.error->domain, c.domain) << static_cast<int>(c.kind);
        EXPECT_EQ(outcome.error->code, c.code) << static_cast<int>(c.kind);
        EXPECT_FALSE(outcome.error->description.empty());
        // A failed request must not hand over a partly read value next to its error.
        EXPECT_FALSE(outcome.json);
    }
}

TEST_F(HttpSessionTest, TrickledAnswerArrivesWhole)
{
    // The answer is sent in pieces of 256 bytes, 2 ms apart, so the session has to join them
    // before reading the JSON. A piece may end inside a multi-byte character, which is why the
    // text checked at the end is not plain ASCII.
    sandbox_->server().setFault(
        "/client/init",
        sandbox::Fault{.kind = sandbox::Fault::Kind::trickle, .trickleInterval = 0.002, .tricklePiece = 256});
    Outcome outcome;
    session_->GET(url("/client/init"), signedParams({}), recordInto(outcome));
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    EXPECT_EQ((*outcome.json)["data"]["newsTitle"][0]["newsTitleName"], "推荐");
}

TEST_F(HttpSessionTest, RefusedConnectionIsAnError)
{
    // A second sandbox is started just to learn its address. It is destroyed at the end of the
    // inner block, before the request is made, so nothing listens there any more.
    std::string closed;
    {
        sandbox::InProcess other;
        closed = other.baseUrl();
    }
    Outcome outcome;
    session_->GET(closed + "/client/init", Json::object(), recordInto(outcome));
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, kURLErrorCannotConnectToHost);
}

// The main loop lets go of a completion's closure once it has run: the count follows then.
bool countReaches(std::string_view urlPart, size_t count)
{
    // The loop has to turn during the wait because the closures are let go there. The 180 seconds
    // are a ceiling; the call returns as soon as the count matches.
    return kit::RunLoop::main().runUntil([&] { return HttpSession::unfinishedTaskCount(urlPart) == count; }, 180);
}

// A request counts as unfinished from its start until its completion has run on the main loop,
// whether it was answered, refused or cancelled; requests to other addresses are not counted.
TEST_F(HttpSessionTest, UnfinishedCountLastsUntilTheCompletionRan)
{
    // Requests of earlier tests in this process finish first (their completions may still be queued).
    ASSERT_TRUE(countReaches("/client/init", 0));
    ASSERT_TRUE(countReaches(kEchoPath, 0));
    sandbox_->server().setFault("/client/init", sandbox::Fault{.delay = 3.0});
    Outcome slow, quick, cancelled;
    session_->GET(url("/client/init"), signedParams({}), recordInto(slow));
    auto task = session_->GET(url("/client/init"), signedParams({}), recordInto(cancelled));
    session_->GET(url(kEchoPath), signedParams({}), recordInto(quick));
    // Read without turning the loop in between, so no completion can have run yet and the counts
    // are exact: two requests to the delayed path and one to the echo path.
    EXPECT_EQ(HttpSession::unfinishedTaskCount("/client/init"), 2u);
    EXPECT_EQ(HttpSession::unfinishedTaskCount(kEchoPath), 1u);
    ASSERT_TRUE(waitFor(quick.done));
    // The done flag is set while the completion is still running, so the count may drop a moment
    // later. That is why this waits for the count instead of comparing it at once.
    EXPECT_TRUE(countReaches(kEchoPath, 0));
    task->cancel();
    ASSERT_TRUE(waitFor(cancelled.done));
    // The count goes from 2 to 1 and not to 0, because the slow request is still held by the 3
    // second delay.
    EXPECT_TRUE(countReaches("/client/init", 1));
    ASSERT_TRUE(waitFor(slow.done));
    EXPECT_TRUE(countReaches("/client/init", 0));
}

TEST_F(HttpSessionTest, CancelEndsTheRequestWithCancelled)
{
    // With the answer held back for 3 seconds, the request cannot finish by itself before the
    // cancel. A cancel still runs the completion, with its own error code, so a waiting caller is
    // not left hanging.
    sandbox_->server().setFault("/client/init", sandbox::Fault{.delay = 3.0});
    Outcome outcome;
    auto task = session_->GET(url("/client/init"), signedParams({}), recordInto(outcome));
    task->cancel();
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, kURLErrorCancelled);
}

TEST_F(HttpSessionTest, UploadAndDownloadReportProgressEndingAtTheTotal)
{
    Outcome tokenOutcome;
    // The upload needs a token and the later download needs the storage address; both come from
    // this first answer.
    session_->GET(url("/client/qiNiuToken"), signedParams({}), recordInto(tokenOutcome));
    ASSERT_TRUE(waitFor(tokenOutcome.done));
    ASSERT_TRUE(tokenOutcome.json);
    std::string token = (*tokenOutcome.json)["data"]["qiNiuToken"].get<std::string>();
    std::string domain = (*tokenOutcome.json)["data"]["domain"].get<std::string>();

    std::string data(300 * 1024, '\0');
    // The bytes repeat every 251 positions, a prime that does not line up with buffers sized in
    // powers of two. Swapped or repeated blocks therefore change the digest, which a buffer of
    // zeros would not show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 % 251);
    std::vector<Progress> uploads;
    Outcome upload;
    session_->upload(
        url("/storage/upload"), {{"token", token}, {"key", "10001_byte307200byte_ABC_iOS_w640h480.png"}},
        {FormFile{"file", "picture.png", "image/png", data}}, [&](const Progress& p) { uploads.push_back(p); },
        recordInto(upload));
    ASSERT_TRUE(waitFor(upload.done));
    ASSERT_FALSE(upload.error) << upload.error->description;
    EXPECT_EQ((*upload.json)["key"], "10001_byte307200byte_ABC_iOS_w640h480.png");
    // The digest in the answer is compared with that of the local bytes, so it shows that the
    // content arrived intact and not just that the upload was accepted.
    EXPECT_EQ((*upload.json)["hash"], kit::md5Hex(data));
    ASSERT_FALSE(uploads.empty());
    // The upload's total counts the whole form body, with the fields and boundaries around the
    // file, so it is larger than the 307200 bytes of data.
    EXPECT_GT(uploads.back().total, static_cast<int64_t>(data.size()));
    EXPECT_EQ(uploads.back().completed, uploads.back().total);
    for (size_t i = 1; i < uploads.size(); ++i)
        EXPECT_GE(uploads[i].completed, uploads[i - 1].completed);

    std::string target = kit::files::join(sandbox_->storageFolder(), "downloaded.png");
    std::vector<Progress> downloads;
    bool done = false;
    std::optional<kit::Error> error;
    Response response;
    // Fetches the file just uploaded, since the key given there is also its path under the storage
    // address.
    session_->download(
        domain + "/10001_byte307200byte_ABC_iOS_w640h480.png", target,
        [&](const Progress& p) { downloads.push_back(p); },
        [&](const Response& r, const std::optional<kit::Error>& e) {
            done = true;
            error = e;
            response = r;
        });
    ASSERT_TRUE(waitFor(done));
    ASSERT_FALSE(error) << error->description;
    EXPECT_EQ(response.filePath, target);
    EXPECT_EQ(kit::files::read(target), data);
    ASSERT_FALSE(downloads.empty());
    // A download counts just the file's bytes, so unlike the upload its total equals the data size
    // exactly.
    EXPECT_EQ(downloads.back().completed, static_cast<int64_t>(data.size()));
    EXPECT_EQ(downloads.back().total, static_cast<int64_t>(data.size()));
    EXPECT_DOUBLE_EQ(downloads.back().fractionCompleted(), 1.0);
}

// A download to memory hands its completion the response to take apart: the body moved out is the
// session's own buffer (with the reader's padding after it), not a copy.
TEST_F(HttpSessionTest, ADownloadToMemoryHandsItsBodyOver)
{
    std::string data(200000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) % 251);
    // The file is written straight into the folder the sandbox serves under /storage, so no upload
    // is needed first.
    std::string folder = kit::files::join(sandbox_->storageFolder(), "uploads");
    kit::files::makeFolders(folder);
    ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(folder, "handed.bin"), data));
    bool done = false;
    std::optional<kit::Error> error;
    std::string body;
    // The empty target asks for a download to memory. The completion takes the response by
    // non-const reference, which is what allows the body to be moved out.
    session_->download(url("/storage/handed.bin"), "", {}, [&](Response& r, const std::optional<kit::Error>& e) {
        done = true;
        error = e;
        // Moving keeps the buffer itself. A copy would carry over just the characters, and the
        // padding check at the end is about what lies behind them.
        body = std::move(r.body);
    });
    ASSERT_TRUE(waitFor(done));
    ASSERT_FALSE(error) << error->description;
    EXPECT_EQ(body, data);
    EXPECT_TRUE(kit::json::hasReadPadding(body)) << "the session's buffer itself";
}

TEST_F(HttpSessionTest, RefusedDownloadKeepsTheEarlierFile)
{
    std::string target = kit::files::join(sandbox_->storageFolder(), "kept.bin");
    // Puts a file in place first, so the test can tell a target left alone from one replaced or
    // emptied by the refused answer.
    ASSERT_TRUE(kit::files::writeAtomically(target, "earlier"));
    bool done = false;
    std::optional<kit::Error> error;
    session_->download(url("/storage/no-such-file.mp4"), target, {},
                       [&](const Response&, const std::optional<kit::Error>& e) {
                           done = true;
                           error = e;
                       });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kURLErrorBadServerResponse);
    EXPECT_EQ(kit::files::read(target), "earlier");
    // No partial file may be left beside the target either.
    EXPECT_FALSE(kit::files::exists(target + ".part"));
}

namespace {

// Ends a death test's child: 0 when `ok`, else 1 with `what` on the error output.
void heldSetUpCheck(bool ok, const char* what)
{
    if (ok)
        return;
    // The parent process sees only the child's exit status and error output, so a failed check has
    // to end the child with a message; a gtest assertion failing in the child would not reach the
    // parent.
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
}

// With lazy loading, a library that is loaded is one that has been called, so the load state
// answers the question.
bool heldSetUpCurlCalled()
{
#if KIV_LAZY_LIBS_ON
    return kit::lazy::isLoaded("CURL");
#else
    return true; // linked as usual: no way to tell, and nothing to check
#endif
}

} // namespace

// The network thread is set up once per process, so each case runs in a process of its own (the
// death test's child). While the set-up is held nothing reaches the server and libcurl is not
// called; once released the requests made meanwhile go out (a cancel made meanwhile ends its
// request as cancelled); a hold never released ends at its bound; a stop while held ends the thread
// without setting libcurl up.
using HttpSessionDeathTest = HttpSessionTest;

TEST_F(HttpSessionDeathTest, RequestsMadeWhileTheSetUpIsHeldGoOutWhenItEnds)
{
    // In this style the child starts the program anew and runs this test alone, up to the death
    // test it was started for. It therefore begins without a network thread, which a plain fork
    // could not promise once other tests have run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto released = [this] {
        // The hold has to be set before the first request. Its bound of 600 seconds is far longer
        // than the test, so what ends it here is the release.
        holdNetworkSetUp(600);
        // Other work that waits for the set-up's release (the embedded sandbox's serving).
        std::atomic<bool> waited{false};
        std::thread waiter([&waited] {
            waitForNetworkSetUp();
            waited = true;
        });
        Outcome first, cancelled, last;
        session_->GET(url("/client/init"), signedParams({}), recordInto(first));
        // The n values tell the two echo requests apart in the server's log: 2 is the one to be
        // cancelled, 3 the one that must arrive.
        auto task = session_->GET(url(kEchoPath), signedParams({{"n", 2}}), recordInto(cancelled));
        session_->POST(url(kEchoPath), signedParams({{"n", 3}}), recordInto(last));
        task->cancel();
        // The main loop turns; the network thread exists and waits.
        kit::RunLoop::main().runUntil([] { return false; }, 0.05);
        heldSetUpCheck(!first.done && !cancelled.done && !last.done, "a request ended while held");
        heldSetUpCheck(sandbox_->server().requests().empty(), "a request reached the server while held");
        heldSetUpCheck(!kit::lazy::isLoaded("CURL"), "libcurl was called while held");
        heldSetUpCheck(!waited, "a wait for the set-up ended while held");
        releaseNetworkSetUp();
        // The join returns only once the wait for the set-up has ended, so it also proves that the
        // release woke the waiter.
        waiter.join();
        heldSetUpCheck(waitFor(first.done, 30) && waitFor(cancelled.done, 30) && waitFor(last.done, 30),
                       "a request made while held never ended");
        heldSetUpCheck(!first.error && first.json && (*first.json)["status"] == 200, "the first request failed");
        heldSetUpCheck(!last.error && last.json && (*last.json)["status"] == 200, "the last request failed");
        heldSetUpCheck(cancelled.error && cancelled.error->code == kURLErrorCancelled,
                       "the cancelled request was not cancelled");
        // One record is expected: the POST with n=3. A second one would mean that the cancelled
        // request was still sent.
        auto echoes = sandbox_->server().requests(kEchoPath);
        heldSetUpCheck(echoes.size() == 1 && echoes[0].method == "POST" && echoes[0].params["n"] == "3",
                       "the server saw other echo requests than the last one");
        heldSetUpCheck(heldSetUpCurlCalled(), "libcurl was never called");
        // The child has to leave through an exit call. If the lambda simply returned, the death
        // test would count as failed.
        std::exit(0);
    };
    EXPECT_EXIT(released(), ::testing::ExitedWithCode(0), "");

    auto bounded = [this] {
        // Nothing releases this hold, so the 0.2 second bound alone has to let the request go out.
        holdNetworkSetUp(0.2);
        Outcome outcome;
        session_->GET(url("/client/init"), signedParams({}), recordInto(outcome));
        waitForNetworkSetUp(); // returns at the bound
        heldSetUpCheck(waitFor(outcome.done, 30), "the request never ended after the hold's bound");
        heldSetUpCheck(!outcome.error, "the request failed");
        std::exit(0);
    };
    EXPECT_EXIT(bounded(), ::testing::ExitedWithCode(0), "");

    // The exit's destructors stop the thread while it waits; it must neither hang nor call libcurl.
    auto stopped = [this] {
        holdNetworkSetUp(600);
        session_->GET(url("/client/init"), signedParams({}), {});
        kit::RunLoop::main().runUntil([] { return false; }, 0.05);
        heldSetUpCheck(!kit::lazy::isLoaded("CURL"), "libcurl was called while held");
        // A normal exit is needed here, since it runs the static destructors that stop the waiting
        // thread. Should the stop hang, the child would never end.
        std::exit(0);
    };
    EXPECT_EXIT(stopped(), ::testing::ExitedWithCode(0), "");
}

// A session that never asked for anything cancels nothing: it leaves the network thread unstarted
// (a session let go during the program's exit would otherwise start it, and set libcurl up, after
// the libraries' own clean-up). Run in a child process, where no other test has started it.
TEST(HttpSessionCancel, ASessionWithoutRequestsStartsNoNetworkThread)
{
    // The child runs this test alone, from the start of the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child compares its thread count before and after a session is created, cancelled and let
    // go. It leaves through _Exit, which skips destructors and exit handlers, so the comparison
    // alone decides the status.
    EXPECT_EXIT(
        {
            auto threads = [] {
                // On Linux this folder has one entry per thread of the process, so counting its
                // entries counts the threads.
                return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                     std::filesystem::directory_iterator());
            };
            const auto before = threads();
            auto session = HttpSession::create({});
            session->cancelAll();
            session.reset();
            std::_Exit(threads() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
