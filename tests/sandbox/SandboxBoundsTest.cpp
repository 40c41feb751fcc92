// The sandbox as a server people point a client at: bodies within a limit per route, deadlines for
// slow clients, one method per route, single-key upload grants, SMS codes that give out, a bounded
// request log and collector, sample pictures and covers, and the fault switches as a person writes them.

#include <gtest/gtest.h>
#include "kiv/SourceDir.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "api/ATRequestSign.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Server.h"
#include "sandbox/Settings.h"
#include "sandbox/Store.h"

using kit::Json;

namespace {

// A loopback connection that speaks raw HTTP, so a test can send what no well-behaved client
// sends: a body that never comes, headers that never end.
class RawConnection {
public:
    explicit RawConnection(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A guard against a server that never answers: the test fails instead of hanging.
        timeval guard{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int fd() const { return fd_; }

    bool send(const std::string& bytes)
    {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // Everything the server sends until it closes the connection (or the guard runs out).
    std::string readToClose()
    {
        std::string out;
        char buffer[4096];
        while (fd_ >= 0) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

    // One answer: the headers and the body their Content-Length promises.
    std::string readAnswer()
    {
        std::string out;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t length = 0;
        while (fd_ >= 0) {
            if (headerEnd == std::string::npos && (headerEnd = out.find("\r\n\r\n")) != std::string::npos) {
                auto at = lowercase(out).find("content-length:");
                length = at == std::string::npos || at > headerEnd ? 0
                                                                   : std::strtoul(out.c_str() + at + 15, nullptr, 10);
            }
            if (headerEnd != std::string::npos && out.size() >= headerEnd + 4 + length)
                break;
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

private:
    static std::string lowercase(std::string text)
    {
        for (auto& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    int fd_ = -1;
};

int statusOf(const std::string& answer)
{
    return answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : 0;
}

Json bodyOf(const std::string& answer)
{
    auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? Json() : Json::parse(answer.substr(at + 4), nullptr, false);
}

std::string headerOf(const std::string& answer, const std::string& name)
{
    auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    at += name.size() + 4;
    return answer.substr(at, answer.find("\r\n", at) - at);
}

// The options of a test's server, with its storage in `storage`.
sandbox::ServerOptions boundsTestOptions(const std::string& storage)
{
    sandbox::ServerOptions options;
    options.dataFolder = std::string(KIV_SOURCE_DIR) + "/sandbox/data";
    options.storageFolder = storage;
    options.samplePictures = false;
    options.keepAliveSeconds = 0;
    sandbox::loadSettings(options);
    return options;
}

class SandboxBoundsTest : public ::testing::Test {
protected:
    void start(sandbox::ServerLimits limits = {})
    {
        char folder[] = "/tmp/kiv-bounds-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        storage_ = folder;
        sandbox::ServerOptions options;
        options.dataFolder = std::string(KIV_SOURCE_DIR) + "/sandbox/data";
        options.storageFolder = storage_;
        options.samplePictures = false;
        options.keepAliveSeconds = 0;
        options.limits = limits;
        ASSERT_TRUE(sandbox::loadSettings(options));
        server_ = std::make_unique<sandbox::Server>(options);
        ASSERT_TRUE(server_->start());
    }

    void TearDown() override
    {
        if (server_)
            server_->stop();
        server_.reset();
        if (!storage_.empty())
            kit::files::remove(storage_);
    }

    // Signs the form as the client does and posts it; the answer in full.
    std::string postSigned(const std::string& path, Json params)
    {
        params["platform"] = "iphone";
        params["_timestamp"] = "1700000000000";
        params["token"] = server_->options().appToken;
        params["mode"] = "0";
        params["sign"] = ATRequestSign::signWithSalt(params, server_->options().signingSalt);
        std::string form;
        for (auto it = params.begin(); it != params.end(); ++it)
            form += (form.empty() ? "" : "&") + it.key() + "=" + kit::percentEscape(it->get<std::string>());
        RawConnection connection(server_->port());
        connection.send("POST " + path +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: " +
                        std::to_string(form.size()) + "\r\n\r\n" + form);
        return connection.readAnswer();
    }

    std::string upload(const std::string& token, const std::string& key, const std::string& data)
    {
        const std::string boundary = "kivboundary";
        std::string body;
        auto field = [&](const std::string& name, const std::string& value, const std::string& file = {}) {
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
            if (!file.empty())
                body += "; filename=\"" + file + "\"\r\nContent-Type: image/jpeg";
            body += "\r\n\r\n" + value + "\r\n";
        };
        field("token", token);
        field("key", key);
        field("file", data, key);
        body += "--" + boundary + "--\r\n";
        RawConnection connection(server_->port());
        connection.send(
            "POST /storage/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
            boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return connection.readAnswer();
    }

    std::string storage_;
    std::unique_ptr<sandbox::Server> server_;
};

} // namespace

// A body announced over its route's limit is refused before a byte of it is read: 413 with the
// limit in the message, and the connection closes (what was sent of the body stays unread). The
// upload route has its own, larger limit; GET takes no body.
TEST_F(SandboxBoundsTest, BodiesOverTheRouteLimitAreRefusedUnread)
{
    sandbox::ServerLimits limits;
    limits.formBytes = 64 * 1024;
    limits.uploadBytes = 256 * 1024;
    start(limits);
    struct Case {
        std::string requestLine;
        size_t announced;
        int status;
        std::string message; // part of the envelope's msg
    };
    const std::vector<Case> cases = {
        {"POST /users/mobileLogin", size_t{50} << 20, 413, "最多接受 64 KB"},
        {"POST /_kelp.app", 65 * 1024, 413, "最多接受 64 KB"},
        {"POST /storage/upload", size_t{50} << 20, 413, "最多接受 256 KB"},
        {"GET /client/init", 10, 413, "不接受请求体"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestLine);
        RawConnection connection(server_->port());
        ASSERT_TRUE(
            connection.send(c.requestLine +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Expect: 100-continue\r\nContent-Length: " +
                            std::to_string(c.announced) + "\r\n\r\n"));
        std::string answer = connection.readToClose();
        EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 200);
        Json envelope = bodyOf(answer);
        EXPECT_EQ(envelope.value("status", 0), sandbox::kStatusBodyTooLarge);
        EXPECT_NE(envelope.value("msg", std::string()).find(c.message), std::string::npos) << envelope.dump();
        EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
    }
    // A chunked body is counted as it comes: over the limit it is refused all the same.
    RawConnection chunked(server_->port());
    std::string chunk(32 * 1024, 'a');
    std::string request = "POST /_kelp.app HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        request += "8000\r\n" + chunk + "\r\n";
    chunked.send(request);
    EXPECT_EQ(statusOf(chunked.readToClose()), 413);

    // A client that sends its whole body before it reads gets the refusal, not a reset.
    auto session = kit::net::HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120});
    bool done = false;
    long status = 0;
    session->POST(
        server_->baseUrl() + "/users/mobileLogin", Json{{"content", std::string(size_t{1} << 20, 'a')}},
        [&](const std::optional<Json>&, const std::optional<kit::Error>&, const kit::net::Response& response) {
            done = true;
            status = response.statusCode;
        });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_EQ(status, 413);
}

// The longest post text is accepted (the library's own form limit was 8 KB), and the form reads
// back exactly.
TEST_F(SandboxBoundsTest, AHundredKilobytePostIsAccepted)
{
    start();
    std::string text;
    while (text.size() < 100 * 1024)
        text += "球鞋复古潮流 & =+%/?，";
    const std::string loginToken = server_->store().createSession(10001);
    std::string answer = postSigned("/posts/add", {{"forumId", "4001"}, {"content", text}, {"loginToken", loginToken}});
    ASSERT_EQ(statusOf(answer), 200) << answer.substr(0, 300);
    Json envelope = bodyOf(answer);
    ASSERT_EQ(envelope.value("status", 0), 200) << envelope.dump().substr(0, 300);
    EXPECT_EQ(envelope["data"].value("content", std::string()), text);
}

// A route answers its own method only: the other is refused with 405 and the methods it takes; an
// unknown path is still the envelope's 404.
TEST_F(SandboxBoundsTest, RoutesAnswerOnlyTheirMethod)
{
    start();
    struct Case {
        std::string request;
        int httpStatus;
        int status;
        std::string allow;
    };
    const std::vector<Case> cases = {
        {"GET /users/mobileLogin?mobile=13800138000&password=x", 405, 405, "POST"},
        {"POST /client/init", 405, 405, "GET"},
        {"DELETE /client/init", 405, 405, "GET"},
        {"POST /storage/samples/sample01.jpg", 405, 405, "GET"},
        {"GET /no/such/path", 200, sandbox::kStatusUnknownPath, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        RawConnection connection(server_->port());
        connection.send(c.request + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
        std::string answer = connection.readAnswer();
        EXPECT_EQ(statusOf(answer), c.httpStatus) << answer.substr(0, 200);
        EXPECT_EQ(bodyOf(answer).value("status", 0), c.status);
        EXPECT_EQ(headerOf(answer, "Allow"), c.allow);
    }
    EXPECT_TRUE(server_->requests("/users/mobileLogin").empty() ||
                server_->requests("/users/mobileLogin").back().status == sandbox::kStatusMethodNotAllowed);
}

// Connections whose headers never end do not hold the server: with more of them than it keeps
// threads, an ordinary request is still answered; each of them is closed at the header deadline.
TEST_F(SandboxBoundsTest, SlowHeadersHoldNoWorkerForGood)
{
    sandbox::ServerLimits limits;
    limits.workers = 2;
    limits.headerSeconds = 2;
    start(limits);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(slow.back()->send("GET /client/init HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    }
    RawConnection normal(server_->port());
    normal.send("GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(normal.readAnswer()), 404);
    // The slow ones are cut off (the library answers 400 to what it could not read) and closed.
    for (auto& connection : slow) {
        std::string rest = connection->readToClose();
        EXPECT_TRUE(rest.empty() || statusOf(rest) == 400) << rest.substr(0, 100);
    }
}

// Past the bound on open connections, the one that has waited longest for its headers is closed,
// long before its header deadline: the ordinary request that comes after a crowd of slow ones is
// answered (all four threads would otherwise wait on slow clients) and the oldest is gone.
TEST_F(SandboxBoundsTest, ThePastBoundConnectionShedsTheSlowest)
{
    sandbox::ServerLimits limits;
    limits.workers = 2;
    limits.maxWorkers = 4;
    limits.maxConnections = 4;
    limits.headerSeconds = 600;
    start(limits);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(slow.back()->send("GET /client/init HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
        // (each is being served, and so counted as waiting, before the next comes)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    RawConnection normal(server_->port());
    normal.send("GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(normal.readAnswer()), 404);
    EXPECT_TRUE(slow.front()->readToClose().empty()) << "the oldest is closed unanswered";
}

// A connection whose headers end after the server stopped serving is closed unanswered: its
// connection threads are gone by then (the library frees them as its accept loop ends), and the
// header poller must not hand it to them.
TEST_F(SandboxBoundsTest, HeadersThatEndAfterTheStopCloseTheirConnection)
{
    sandbox::ServerLimits limits;
    limits.headerSeconds = 600;
    start(limits);
    RawConnection late(server_->port());
    ASSERT_TRUE(late.send("GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // Connections are accepted in the order they came: once the next one is answered, the first is
    // with the poller, waiting for the end of its headers.
    RawConnection normal(server_->port());
    normal.send("GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_EQ(statusOf(normal.readAnswer()), 404);
    server_->stop();
    ASSERT_TRUE(late.send("\r\n"));
    EXPECT_TRUE(late.readToClose().empty()) << "closed, not answered by a stopped server";
}

// Upload grants: a token stores new keys only, a stored key is never replaced (with this token or
// another), and a token gives out after its uses; tokens are 32 random hexadecimal digits.
TEST_F(SandboxBoundsTest, UploadTokensStoreNewKeysOnly)
{
    start();
    auto& store = server_->store();
    const std::string token = store.issueUploadToken();
    const std::string other = store.issueUploadToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_NE(token, other);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    EXPECT_EQ(statusOf(upload(token, "a.png", "first")), 200);
    EXPECT_EQ(statusOf(upload(token, "b.png", "second")), 200) << "one token serves every picture of a publish";
    EXPECT_EQ(statusOf(upload(token, "a.png", "replaced")), 409);
    EXPECT_EQ(statusOf(upload(other, "a.png", "replaced")), 409);
    EXPECT_EQ(statusOf(upload("not-a-token", "c.png", "x")), 401);
    EXPECT_EQ(kit::files::read(kit::files::join(storage_, "uploads/a.png")), "first");
    for (int i = 2; i < sandbox::Store::kUploadsPerToken; ++i)
        ASSERT_EQ(statusOf(upload(token, "n" + std::to_string(i) + ".png", "x")), 200) << i;
    EXPECT_EQ(statusOf(upload(token, "over.png", "x")), 401);
}

// A number's SMS code is void after five wrong codes, the right one included afterwards; a new
// code gives the tries back.
TEST_F(SandboxBoundsTest, SmsCodesGiveOutAfterFiveWrongTries)
{
    start();
    const std::string mobile = "13912345678";
    auto ask = [&] {
        return bodyOf(postSigned("/users/getRegisterMobileCode", {{"mobile", mobile}})).value("status", 0);
    };
    auto code = [&] {
        return kit::json::integer(kit::json::dictionary(server_->store().get("login"), "smsCodes"), mobile.c_str());
    };
    auto verify = [&](int64_t value) {
        return bodyOf(postSigned("/users/verifyMobileCode", {{"mobile", mobile}, {"code", std::to_string(value)}}))
            .value("status", 0);
    };
    ASSERT_EQ(ask(), 200);
    int64_t right = code();
    ASSERT_GE(right, 1000);
    EXPECT_EQ(verify(right), 200);
    for (int i = 0; i < sandbox::Store::kCodeTries; ++i)
        EXPECT_EQ(verify(right == 1000 ? 1001 : 1000), 1002) << i;
    EXPECT_EQ(verify(right), 1002) << "the code is void";
    ASSERT_EQ(ask(), 200);
    EXPECT_EQ(verify(code()), 200);
}

// The request log keeps the newest requests with their bodies cut; the collector keeps the newest
// packets within its bytes, and a packet that inflates past its limit is refused.
TEST_F(SandboxBoundsTest, LogAndCollectorStayWithinTheirBounds)
{
    sandbox::ServerLimits limits;
    limits.logRequests = 5;
    limits.logBodyBytes = 100;
    limits.monitorPacketBytes = 64 * 1024;
    limits.monitorBytes = 2000;
    start(limits);
    auto post = [&](const std::string& body) {
        RawConnection connection(server_->port());
        connection.send(
            "POST /_kelp.app?et=app_log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/text\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body);
        return statusOf(connection.readAnswer());
    };
    for (int i = 0; i < 8; ++i) {
        Json packet = {{"n", i}, {"padding", std::string(600, 'p')}};
        ASSERT_EQ(post(kit::base64Encode(kit::gzipCompress(kit::json::compact(packet)))), 200);
    }
    auto log = server_->requests();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_LT(log.back().body.size(), 200u);
    auto packets = server_->monitorPackets();
    ASSERT_FALSE(packets.empty());
    EXPECT_LT(packets.size(), 4u);
    EXPECT_EQ(packets.back()["n"], 7);

    // 20 KB of gzip that inflates to 20 MB.
    std::string bomb = kit::gzipCompress(std::string(size_t{20} << 20, '['));
    EXPECT_EQ(post(kit::base64Encode(bomb)), 400);
    EXPECT_EQ(server_->monitorPackets().back()["n"], 7);
}

// A server told to keep no request records (the program's embedded one, which nothing reads)
// answers as any other and keeps none; the collector is not the log and still keeps its packets.
TEST_F(SandboxBoundsTest, AServerWithoutALogAnswersAndKeepsNoRecords)
{
    sandbox::ServerLimits limits;
    limits.logRequests = 0;
    start(limits);
    for (int i = 0; i < 3; ++i) {
        RawConnection connection(server_->port());
        ASSERT_TRUE(connection.send("GET /no/such/path HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        const std::string answer = connection.readAnswer();
        EXPECT_EQ(statusOf(answer), 200) << answer;
        EXPECT_EQ(bodyOf(answer).value("status", 0), sandbox::kStatusUnknownPath);
    }
    const std::string packet = kit::base64Encode(kit::gzipCompress(kit::json::compact(Json{{"n", 1}})));
    RawConnection connection(server_->port());
    connection.send(
        "POST /_kelp.app?et=app_log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/text\r\nContent-Length: " +
        std::to_string(packet.size()) + "\r\n\r\n" + packet);
    EXPECT_EQ(statusOf(connection.readAnswer()), 200);
    EXPECT_TRUE(server_->requests().empty());
    EXPECT_FALSE(server_->lastRequest("/no/such/path"));
    ASSERT_EQ(server_->monitorPackets().size(), 1u);
    EXPECT_EQ(server_->monitorPackets().back()["n"], 1);
}

namespace {

// The body of a raw answer (after its headers); empty when it has none.
std::string rawBodyOf(const std::string& answer)
{
    auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

std::string rawGet(int port, const std::string& target)
{
    RawConnection connection(port);
    connection.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return connection.readAnswer();
}

} // namespace

// Sample pictures made ahead (the program's embedded server): once serving begins every sample
// picture is made on the server's own thread, byte for byte the picture made when first asked for;
// one asked for meanwhile is answered with the same bytes, made or not yet.
TEST_F(SandboxBoundsTest, SamplePicturesMadeAheadAreThoseMadeWhenAskedFor)
{
    char folder[] = "/tmp/kiv-bounds-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    storage_ = folder;
    const std::string reference = storage_ + "/reference";
    const auto names = sandbox::samplePictureNames();
    ASSERT_GE(names.size(), 2u);
    for (const auto& name : {names.back(), names.front()})
        ASSERT_TRUE(sandbox::generateSamplePicture(reference, name)) << name;
    auto options = boundsTestOptions(storage_ + "/served");
    options.samplePicturesAhead = true;
    server_ = std::make_unique<sandbox::Server>(options);
    ASSERT_TRUE(server_->start());
    // The last one is likely not made yet when asked for; the request makes it, or waits for it.
    const std::string asked = rawGet(server_->port(), "/storage/samples/" + names.back());
    EXPECT_EQ(statusOf(asked), 200);
    EXPECT_EQ(rawBodyOf(asked), kit::files::read(kit::files::join(reference, names.back())).value_or("-"));
    const std::string samples = storage_ + "/served/samples";
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] {
            return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return kit::files::exists(kit::files::join(samples, name));
            });
        },
        180));
    EXPECT_EQ(kit::files::read(kit::files::join(samples, names.front())),
              kit::files::read(kit::files::join(reference, names.front())));
    const std::string first = rawGet(server_->port(), "/storage/samples/" + names.front());
    EXPECT_EQ(rawBodyOf(first), kit::files::read(kit::files::join(reference, names.front())).value_or("-"));
    // Without the option nothing is made before it is asked for.
    server_->stop();
    server_ = std::make_unique<sandbox::Server>(boundsTestOptions(storage_ + "/lazy"));
    ASSERT_TRUE(server_->start());
    EXPECT_EQ(statusOf(rawGet(server_->port(), "/no/such/path")), 200);
    EXPECT_FALSE(kit::files::exists(storage_ + "/lazy/samples/" + names.front()));
}

// Covers asked for together are made one after the other; each answer is its own movie's cover at
// its own size, the answer a cover made alone gives, and so is an answer kept from before.
TEST_F(SandboxBoundsTest, CoversAskedForTogetherAreEachTheirOwn)
{
    start();
    struct Ask {
        std::string movie;
        int width, height;
    };
    const std::vector<Ask> asks = {{"trend_tall_a.mp4", 345, 613},   {"trend_tall_b.mp4", 345, 613},
                                   {"trend_tall_a.mp4", 120, 80},    {"vod9001.mp4", 200, 200},
                                   {"trend_square_a.mp4", 300, 300}, {"trend_tall_a.mp4", 345, 613}};
    const std::string data = std::string(KIV_SOURCE_DIR) + "/sandbox/data";
    std::vector<std::string> expected;
    for (const auto& ask : asks) {
        auto cover = kit::Image::decode(kit::files::read(sandbox::sampleVideoCoverPath(data, ask.movie)).value_or(""));
        ASSERT_TRUE(cover) << ask.movie;
        expected.push_back(sandbox::sampleVideoFrame(*cover, ask.width, ask.height));
        ASSERT_FALSE(expected.back().empty());
        // The form that lets the frame go gives the same bytes.
        EXPECT_EQ(sandbox::sampleVideoFrame(std::move(cover), ask.width, ask.height), expected.back());
    }
    EXPECT_EQ(sandbox::sampleVideoFrame(kit::ImagePtr(), 100, 100), "");
    std::vector<std::string> answers(asks.size());
    std::vector<std::thread> askers;
    for (size_t i = 0; i < asks.size(); ++i)
        askers.emplace_back([&, i] {
            answers[i] = rawGet(server_->port(),
                                "/storage/samples/" + asks[i].movie + "?vframe/jpg/offset/0%7CimageView/1/w/" +
                                    std::to_string(asks[i].width) + "/h/" + std::to_string(asks[i].height));
        });
    for (auto& asker : askers)
        asker.join();
    for (size_t i = 0; i < asks.size(); ++i) {
        SCOPED_TRACE(asks[i].movie + " " + std::to_string(asks[i].width));
        EXPECT_EQ(statusOf(answers[i]), 200);
        EXPECT_TRUE(rawBodyOf(answers[i]) == expected[i]);
    }
    // The covers came from the sample data: no movie was made for them.
    for (const auto& ask : asks)
        EXPECT_FALSE(kit::files::exists(storage_ + "/samples/" + ask.movie)) << ask.movie;
}

// The fault switches as a person writes them (kiv-sandbox --fault, the tour's fault step).
TEST(SandboxFaultSpec, ReadsKindPathAndDelay)
{
    using Kind = sandbox::Fault::Kind;
    struct Case {
        std::string text;
        double delay;
        bool ok;
        Kind kind;
        std::string path;
        double expectedDelay;
    };
    const std::vector<Case> cases = {
        {"500", -1, true, Kind::http500, "", 0},
        {"404:/client/init", -1, true, Kind::http404, "/client/init", 0},
        {"700:/users/mobileLogin", 2, true, Kind::loginExpired, "/users/mobileLogin", 2},
        {"malformed", -1, true, Kind::malformedJson, "", 0},
        {"empty", -1, true, Kind::emptyBody, "", 0},
        {"drop", -1, true, Kind::drop, "", 0},
        {"truncated", -1, true, Kind::truncated, "", 0},
        {"slow", -1, true, Kind::none, "", 12},
        {"slow", 3, true, Kind::none, "", 3},
        {"trickle", -1, true, Kind::trickle, "", 0},
        {"none", -1, true, Kind::none, "", 0},
        {"teapot", -1, false, Kind::none, "", 0},
        {"500:client/init", -1, false, Kind::none, "", 0},
        {"500:", -1, false, Kind::none, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto spec = sandbox::parseFaultSpec(c.text, c.delay, error);
        ASSERT_EQ(spec.has_value(), c.ok) << error;
        if (!spec) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(spec->fault.kind, c.kind);
        EXPECT_EQ(spec->path, c.path);
        EXPECT_EQ(spec->fault.delay, c.expectedDelay);
    }
}

// The new fault kinds as the client's session sees them.
TEST_F(SandboxBoundsTest, FaultKindsReachTheClientAsWritten)
{
    start();
    using Kind = sandbox::Fault::Kind;
    struct Case {
        Kind kind;
        long httpStatus;
        bool json;
    };
    const std::vector<Case> cases = {
        {Kind::http404, 404, false}, {Kind::loginExpired, 200, true}, {Kind::emptyBody, 200, false}};
    auto session = kit::net::HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120});
    for (const auto& c : cases) {
        server_->setFault("/client/init", sandbox::Fault{.kind = c.kind});
        bool done = false;
        long status = 0;
        std::optional<Json> json;
        session->GET(server_->baseUrl() + "/client/init", Json::object(),
                     [&](const std::optional<Json>& answer, const std::optional<kit::Error>&,
                         const kit::net::Response& response) {
                         done = true;
                         status = response.statusCode;
                         json = answer;
                     });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
        EXPECT_EQ(status, c.httpStatus);
        EXPECT_EQ(json.has_value(), c.json);
        if (c.kind == Kind::loginExpired && json) {
            EXPECT_EQ((*json)["status"], 700);
        }
    }
    server_->clearFaults();
}

// A gate holds the answers of its path until the test opens it, with no clock involved; a server
// that stops lets the requests it holds go rather than waiting for a gate nobody opens.
TEST_F(SandboxBoundsTest, AGateHoldsAnswersUntilItOpensOrTheServerStops)
{
    start();
    auto session = kit::net::HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120});
    struct Answer {
        bool done = false;
        long status = 0;
        bool failed = false;
    };
    auto ask = [&](Answer& answer) {
        session->GET(server_->baseUrl() + "/client/init", Json::object(),
                     [&answer](const std::optional<Json>&, const std::optional<kit::Error>& error,
                               const kit::net::Response& response) {
                         answer.done = true;
                         answer.status = response.statusCode;
                         answer.failed = error.has_value();
                     });
    };
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "opened" : "stopped");
        auto gate = std::make_shared<sandbox::Gate>();
        server_->setFault("/client/init", sandbox::Fault{.gate = gate});
        Answer answer;
        ask(answer);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return gate->held() == 1; }, 180));
        kit::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(answer.done) << "held at the gate";
        if (opened)
            gate->open();
        else
            server_->stop();
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return answer.done; }, 180));
        EXPECT_EQ(gate->held(), 0u);
        if (opened) {
            EXPECT_EQ(answer.status, 200);
            EXPECT_FALSE(answer.failed);
        }
    }
}

// The embedded server binds first and serves later (kiv opens its HTTP layer after the first
// frame): its address holds from the bind, a request sent to it meanwhile waits in the socket's
// queue with nothing serving it, and it is answered once serving begins.
TEST_F(SandboxBoundsTest, ARequestSentBeforeServingIsAnsweredOnceServingBegins)
{
    char folder[] = "/tmp/kiv-bounds-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    storage_ = folder;
    server_ = std::make_unique<sandbox::Server>(boundsTestOptions(storage_));
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::string failure;
    ASSERT_TRUE(server_->startInBackground([released] { released.wait(); },
                                           [&failure](const std::string& why) { failure = why; }));
    ASSERT_GT(server_->port(), 0);
    EXPECT_EQ(server_->baseUrl(), "http://127.0.0.1:" + std::to_string(server_->port()));
    RawConnection connection(server_->port());
    ASSERT_TRUE(connection.send("GET /no/such/path HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(server_->requests().empty());
    go.set_value();
    const std::string answer = connection.readAnswer();
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_EQ(bodyOf(answer).value("status", 0), sandbox::kStatusUnknownPath);
    EXPECT_EQ(server_->requests().size(), 1u);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(server_->error(), "");
}

namespace {

bool sandboxTestMapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The HTTP layer (its module and cpp-httplib, with OpenSSL) is mapped when the server starts
// serving, not by binding; in a process of its own (the death test's child), since the module stays.
TEST(SandboxHttpModuleDeathTest, TheHttpLayerIsMappedWhenServingBegins)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto serve = [] {
        char folder[] = "/tmp/kiv-bounds-XXXXXX";
        if (!mkdtemp(folder))
            std::exit(2);
        bool ok = true;
        auto check = [&ok](bool condition, const char* what) {
            if (!condition) {
                std::fprintf(stderr, "%s\n", what);
                ok = false;
            }
        };
        {
            sandbox::Server server(boundsTestOptions(folder));
            check(server.bind() && server.port() > 0, "the server did not bind");
            check(!sandboxTestMapped("libkiv_sandbox_http") && !sandboxTestMapped("libcpp-httplib"),
                  "the HTTP layer was mapped before serving");
            check(server.start(), "the server did not start");
            check(sandboxTestMapped("libkiv_sandbox_http") && sandboxTestMapped("libcpp-httplib"),
                  "the HTTP layer was not mapped while serving");
            RawConnection connection(server.port());
            connection.send("GET /no/such/path HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            check(bodyOf(connection.readAnswer()).value("status", 0) == sandbox::kStatusUnknownPath,
                  "the server did not answer");
            server.stop();
        }
        kit::files::remove(folder);
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(serve(), ::testing::ExitedWithCode(0), "");
}

// The server's end of a connection this process opened to it: the in-process sandbox accepts in
// this process, so its socket is one of ours, the one whose peer is the client's own address.
static int acceptedEndOf(int clientFd)
{
    sockaddr_in client{};
    socklen_t length = sizeof client;
    if (::getsockname(clientFd, reinterpret_cast<sockaddr*>(&client), &length) != 0)
        return -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        if (fd == clientFd)
            continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && peer.sin_family == AF_INET &&
            peer.sin_port == client.sin_port && peer.sin_addr.s_addr == client.sin_addr.s_addr)
            return fd;
    }
    return -1;
}

// The embedded sandbox keeps a connection alive and answers each request on it at once: with
// the answer's header and body written apart and no TCP_NODELAY on the accepted socket, every
// answer after the first waited for the client's delayed acknowledgement (40 ms and more each).
// The option is read off the server's own socket, so no clock decides the test.
TEST(SandboxKeepAliveTest, AKeptConnectionAnswersEveryRequestAtOnce)
{
    sandbox::InProcess sandbox;
    RawConnection connection(sandbox.server().port());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(connection.send("GET /storage/none.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        const std::string answer = connection.readAnswer();
        ASSERT_EQ(statusOf(answer), 404) << "request " << i << ": " << answer;
        EXPECT_NE(headerOf(answer, "Connection"), "close") << "request " << i;
    }
    const int accepted = acceptedEndOf(connection.fd());
    ASSERT_GE(accepted, 0) << "the server's end of the connection was not found";
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(::getsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0) << "the accepted socket waits for delayed acknowledgements";
}
