// The IM client against the sandbox's Prosody on loopback: a private round trip (A sends, B's
// client receives and answers, A's receives), one room line reaching 100 joined clients, and how
// long a program with an open client takes to quit (kiv-im, and kiv itself). Each iteration is timed on the real clock;
// p50 and p99 are reported as counters (milliseconds). The server has no figure of its own for
// this work.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/InProcess.h"
#include "sandbox/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counter : kit::IMClientDelegate {
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        ++received;
        if (onReceive)
            onReceive(conversation, message);
    }
    int received = 0;
    std::function<void(const std::shared_ptr<kit::IMConversation>&, const std::shared_ptr<kit::IMTextMessage>&)> onReceive;
};

struct Fixture {
    std::unique_ptr<sandbox::InProcess> sandbox;
    std::string home;

    Fixture()
    {
        char pattern[] = "/tmp/kiv-bench-im-XXXXXX";
        home = ::mkdtemp(pattern) ? pattern : "/tmp";
        kit::files::setHome(home);
        sandbox::InProcess::Options options;
        options.im = true;
        sandbox = std::make_unique<sandbox::InProcess>(options);
        kit::Clock::useReal();
        auto& im = server();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
        kit::IMService::shared().setStoreFolder(kit::files::join(home, "im"));
    }
    ~Fixture()
    {
        kit::RunLoop::main().runUntilIdle();
        sandbox.reset();
        kit::files::remove(home);
    }
    sandbox::ImServer& server() { return sandbox->server().im()->server(); }

    std::shared_ptr<kit::IMClient> open(const std::string& member, std::shared_ptr<Counter> counter)
    {
        const std::string token = sandbox->server().store().createSession(std::stoll(member));
        auto client = kit::IMClient::create(member);
        client->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        client->setDelegate(counter);
        bool done = false;
        client->openWithCallback([&](bool, std::optional<kit::Error>) { done = true; });
        kit::RunLoop::main().runUntil([&] { return done; }, 30);
        return client;
    }
};

void report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_PrivateRoundTrip(benchmark::State& state)
{
    Fixture fixture;
    auto counterA = std::make_shared<Counter>();
    auto counterB = std::make_shared<Counter>();
    auto a = fixture.open("10101", counterA);
    auto b = fixture.open("10102", counterB);
    std::shared_ptr<kit::IMConversation> chat;
    a->createConversation("", {"10102"}, kit::Json::object(), {true, false},
                          [&](std::shared_ptr<kit::IMConversation> c, std::optional<kit::Error>) { chat = std::move(c); });
    kit::RunLoop::main().runUntil([&] { return chat != nullptr; }, 10);
    // B answers every message at once.
    counterB->onReceive = [](const std::shared_ptr<kit::IMConversation>& conversation, const std::shared_ptr<kit::IMTextMessage>&) {
        conversation->sendMessage(kit::IMTextMessage::create("pong"), nullptr);
    };
    std::vector<double> ms;
    for (auto _ : state) {
        const int before = counterA->received;
        const auto start = Clock::now();
        chat->sendMessage(kit::IMTextMessage::create("ping"), nullptr);
        kit::RunLoop::main().runUntil([&] { return counterA->received > before; }, 10);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        // The client's own limit is 20 sends a second.
        kit::RunLoop::main().runFor(0.06);
    }
    report(state, ms);
}
BENCHMARK(BM_PrivateRoundTrip)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_RoomLineToHundredClients(benchmark::State& state)
{
    Fixture fixture;
    fixture.server().ensureRoom("benchroom", {"20000"});
    std::vector<std::shared_ptr<kit::IMClient>> clients;
    std::vector<std::shared_ptr<Counter>> counters;
    std::vector<std::shared_ptr<kit::IMConversation>> rooms;
    for (int i = 0; i <= 100; ++i) {
        counters.push_back(std::make_shared<Counter>());
        clients.push_back(fixture.open(std::to_string(20000 + i), counters.back()));
        std::shared_ptr<kit::IMConversation> room;
        clients.back()->conversationForId("benchroom", [&](std::shared_ptr<kit::IMConversation> c, std::optional<kit::Error>) { room = std::move(c); });
        kit::RunLoop::main().runUntil([&] { return room != nullptr; }, 10);
        bool joined = false;
        room->joinWithCallback([&](bool, std::optional<kit::Error>) { joined = true; });
        kit::RunLoop::main().runUntil([&] { return joined; }, 10);
        rooms.push_back(room);
    }
    std::vector<double> ms;
    int line = 0;
    for (auto _ : state) {
        ++line;
        const auto start = Clock::now();
        rooms[0]->sendMessage(kit::IMTextMessage::create("{\"content\":\"x\"}", kit::Json{{"category", 1}}), nullptr);
        kit::RunLoop::main().runUntil([&] {
            for (size_t i = 1; i < counters.size(); ++i) {
                if (counters[i]->received < line)
                    return false;
            }
            return true;
        }, 20);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        kit::RunLoop::main().runFor(0.06);
    }
    report(state, ms);
}
BENCHMARK(BM_RoomLineToHundredClients)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A program with an open client (kiv-im) told to quit: until its process has ended.
void BM_QuitWithAnOpenClient(benchmark::State& state)
{
    Fixture fixture;
    auto& im = fixture.server();
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string token = fixture.sandbox->server().store().createSession(10103);
        int input[2], output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            break;
        const std::string server = im.host() + ":" + std::to_string(im.port());
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 2);
            ::close(input[1]);
            ::close(output[0]);
            ::execl(KIV_IM_BINARY, KIV_IM_BINARY, "--member", "10103", "--token", token.c_str(), "--server", server.c_str(), "--domain",
                    im.domain().c_str(), nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        // Waits for "open" on its error output.
        std::string seen;
        char buffer[256];
        for (ssize_t n; seen.find(" open") == std::string::npos && (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<size_t>(n));
        const auto start = Clock::now();
        const char quit[] = "/quit\n";
        (void)!::write(input[1], quit, sizeof quit - 1);
        ::waitpid(pid, nullptr, 0);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        ::close(input[1]);
        ::close(output[0]);
    }
    report(state, ms);
}
BENCHMARK(BM_QuitWithAnOpenClient)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The program itself: `kiv` headless with its embedded sandbox, a member logged in on a tour (its
// IM client open, the private chats' list shown); from the tour's last picture until the process
// has ended (the IM clients closed and their thread joined, the pool ended, the sandbox and its
// IM server stopped).
void BM_KivQuitsWithAnOpenClient(benchmark::State& state)
{
    char pattern[] = "/tmp/kiv-bench-quit-XXXXXX";
    const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    const std::string tour = folder + "/quit.tour";
    kit::files::writeAtomically(tour, "wait 4\ntap \"登录\"\nwait 1.5\ntap 200,187\nclear\ntype \"13800138000\"\ntap 200,230\n"
                                      "type \"123456\"\ntap \"登录\"\nwaitfor \"动态\" 120\ntap \"发现\"\nwait 1\ntap \"私信\"\n"
                                      "wait 3\nshot end\n");
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string home = folder + "/home", shots = folder + "/shots";
        kit::files::remove(home);
        kit::files::remove(shots);
        const std::string homeVariable = "KIV_HOME=" + home;
        pid_t pid = ::fork();
        if (pid == 0) {
            int none = ::open("/dev/null", O_WRONLY);
            ::dup2(none, 1);
            ::dup2(none, 2);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::putenv(const_cast<char*>(homeVariable.c_str()));
            ::execl(KIV_BINARY, KIV_BINARY, "--headless", "--tour", tour.c_str(), "--shots", shots.c_str(), nullptr);
            ::_exit(127);
        }
        // The picture is the tour's last step: the quit starts when it is there.
        int status = 0;
        while (!kit::files::exists(shots + "/end.png") && ::waitpid(pid, &status, WNOHANG) == 0)
            ::usleep(1000);
        const auto start = Clock::now();
        ::waitpid(pid, &status, 0);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kiv did not end well");
            break;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    report(state, ms);
    kit::files::remove(folder);
}
BENCHMARK(BM_KivQuitsWithAnOpenClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
