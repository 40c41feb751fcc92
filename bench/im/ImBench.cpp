// The IM client against the sandbox's Prosody on loopback: a private round trip (A sends, B's
// client receives and answers, A's receives), one room line reaching 100 joined clients, and how
// long a program with an open client takes to quit (kiv-im, and kiv itself). Each iteration is timed on the real clock;
// p50 and p99 are reported as counters (milliseconds). The round trip and the room line are each
// printed beside the server's own figure for the same work: the same stanzas between bare
// libstrophe connections (BareXmpp.h) against the same server, with no client between.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/services/IMClient.h"
#include "kit/services/IMWire.h"
#include "sandbox/ImService.h"
#include "sandbox/InProcess.h"
#include "sandbox/Store.h"

#include "bench/im/BareXmpp.h"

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

struct Percentiles {
    double p50 = 0, p99 = 0;
};

Percentiles report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    Percentiles figures{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
    state.counters["p50_ms"] = figures.p50;
    state.counters["p99_ms"] = figures.p99;
    return figures;
}

// Processor time in ms: this process's, and the IM server's (the guard's child).
double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

double serverCpuMs(int guard)
{
    std::string children;
    if (auto text = kit::files::read("/proc/" + std::to_string(guard) + "/task/" + std::to_string(guard) + "/children"))
        children = *text;
    double total = 0;
    for (size_t at = 0; at < children.size();) {
        const size_t end = children.find(' ', at);
        const std::string pid = children.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? children.size() : end + 1;
        auto stat = kit::files::read("/proc/" + pid + "/stat");
        if (!stat)
            continue;
        // Fields 14 and 15 (user and system ticks) after the command's closing parenthesis.
        std::istringstream fields(stat->substr(stat->rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14)
                ticks += std::stod(field);
        }
        total += ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    }
    return total;
}

// A process's own processor time so far (its threads'; 10 ms steps).
double processCpuMs(pid_t pid)
{
    auto stat = kit::files::read("/proc/" + std::to_string(pid) + "/stat");
    if (!stat || stat->rfind(')') == std::string::npos)
        return 0;
    std::istringstream fields(stat->substr(stat->rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::stod(field);
    }
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// Waits for the process to end; its own processor time, read before it is reaped (the server it
// started and waited for is not counted).
double waitForEnd(pid_t pid, int* status)
{
    siginfo_t info{};
    double cpu = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0)
        cpu = processCpuMs(pid);
    ::waitpid(pid, status, 0);
    return cpu;
}

// Processor time per iteration beside the wall time.
struct CpuSpan {
    explicit CpuSpan(int guard) : guard(guard), ours(processCpuMs()), server(serverCpuMs(guard)) {}
    void report(benchmark::State& state, size_t iterations) const
    {
        if (iterations == 0)
            return;
        state.counters["cpu_ms"] = (processCpuMs() - ours) / double(iterations);
        state.counters["server_cpu_ms"] = (serverCpuMs(guard) - server) / double(iterations);
    }
    int guard;
    double ours, server;
};

// The figures of the kit client and of the bare connections for the same work, printed side by
// side once both ran.
struct Beside {
    std::optional<Percentiles> client, bare;
    void print(const char* work, const char* target) const
    {
        if (!client || !bare)
            return;
        std::printf("%s: kiv client p50 %.2f ms, p99 %.2f ms; the server's own (bare connections) p50 %.2f ms, p99 %.2f ms "
                    "(target %s)\n",
                    work, client->p50, client->p99, bare->p50, bare->p99, target);
        std::fflush(stdout);
    }
};
Beside roundTrips, roomLines;

kit::im::WireMessage privateWire(const std::string& from, const std::string& to, const std::string& text)
{
    kit::im::WireMessage wire;
    wire.messageId = kit::uuidString();
    wire.conversationId = kit::im::pairConversationId(from, to);
    wire.sender = from;
    wire.text = text;
    wire.creator = from;
    wire.createdAt = 1766900000000;
    wire.members = {from, to};
    wire.conversationAttributes = kit::Json::object();
    return wire;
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
    const CpuSpan cpu(fixture.server().pid());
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
    cpu.report(state, ms.size());
    roundTrips.client = report(state, ms);
    roundTrips.print("private round trip", "p99 20 ms");
}
BENCHMARK(BM_PrivateRoundTrip)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The same round trip between two bare connections: A's message (the stanza kit's client sends,
// with its ack request) to B, B's answer at once, until A has it.
void BM_PrivateRoundTripBareConnections(benchmark::State& state)
{
    Fixture fixture;
    auto& im = fixture.server();
    bare_xmpp::Context context;
    auto login = [&](const std::string& member) -> bare_xmpp::Connection& {
        const std::string token = fixture.sandbox->server().store().createSession(std::stoll(member));
        return context.add(std::make_unique<bare_xmpp::Connection>(context, member + "@" + im.domain(), token, im.host(), im.port()));
    };
    auto& a = login("10101");
    auto& b = login("10102");
    if (!a.waitOpen(30) || !b.waitOpen(30)) {
        state.SkipWithError("the bare connections did not open");
        return;
    }
    const std::string addressA = "10101@" + im.domain(), addressB = "10102@" + im.domain();
    int receivedA = 0;
    a.onMessage([&](bare_xmpp::Connection&, xmpp_stanza_t* stanza) {
        if (xmpp_stanza_get_child_by_name(stanza, "body"))
            ++receivedA;
    });
    b.onMessage([&](bare_xmpp::Connection& self, xmpp_stanza_t* stanza) {
        if (!xmpp_stanza_get_child_by_name(stanza, "body"))
            return;
        self.send(kit::im::encodeMessage(privateWire("10102", "10101", "pong"), addressA, false));
        self.requestAck();
    });
    std::vector<double> ms;
    const CpuSpan cpu(im.pid());
    for (auto _ : state) {
        const int before = receivedA;
        const auto start = Clock::now();
        a.send(kit::im::encodeMessage(privateWire("10101", "10102", "ping"), addressB, false));
        a.requestAck();
        if (!context.runUntil([&] { return receivedA > before; }, 10)) {
            state.SkipWithError("no answer");
            break;
        }
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        // The server's limit is 20 sends a second, as the client's.
        context.runUntil([] { return false; }, 0.06);
    }
    cpu.report(state, ms.size());
    roundTrips.bare = report(state, ms);
    roundTrips.print("private round trip", "p99 20 ms");
}
BENCHMARK(BM_PrivateRoundTripBareConnections)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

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
    const CpuSpan cpu(fixture.server().pid());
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
    cpu.report(state, ms.size());
    roomLines.client = report(state, ms);
    roomLines.print("room line to 100 clients", "200 ms");
}
BENCHMARK(BM_RoomLineToHundredClients)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The same line between 101 bare connections joined in the room: from the speaker's stanza until
// the hundred others have it.
void BM_RoomLineToHundredBareConnections(benchmark::State& state)
{
    Fixture fixture;
    auto& im = fixture.server();
    im.ensureRoom("benchroom", {"20000"});
    const std::string room = "benchroom@" + im.roomDomain();
    bare_xmpp::Context context;
    std::vector<bare_xmpp::Connection*> members;
    std::vector<int> received(101, 0);
    std::vector<bool> entered(101, false);
    for (int i = 0; i <= 100; ++i) {
        const std::string member = std::to_string(20000 + i);
        const std::string token = fixture.sandbox->server().store().createSession(20000 + i);
        auto& connection =
            context.add(std::make_unique<bare_xmpp::Connection>(context, member + "@" + im.domain(), token, im.host(), im.port()));
        if (!connection.waitOpen(30)) {
            state.SkipWithError("a bare connection did not open");
            return;
        }
        connection.onMessage([&received, i](bare_xmpp::Connection&, xmpp_stanza_t* stanza) {
            const char* type = xmpp_stanza_get_type(stanza);
            // Lines as they happen (history comes with a delay stamp).
            if (type && std::string(type) == "groupchat" && xmpp_stanza_get_child_by_name(stanza, "body") &&
                !xmpp_stanza_get_child_by_name_and_ns(stanza, "delay", "urn:xmpp:delay"))
                ++received[size_t(i)];
        });
        connection.onPresence([&entered, i](bare_xmpp::Connection&, xmpp_stanza_t* stanza) {
            xmpp_stanza_t* x = xmpp_stanza_get_child_by_name_and_ns(stanza, "x", "http://jabber.org/protocol/muc#user");
            for (xmpp_stanza_t* child = x ? xmpp_stanza_get_children(x) : nullptr; child; child = xmpp_stanza_get_next(child)) {
                const char* code = xmpp_stanza_get_attribute(child, "code");
                if (code && std::string(code) == "110")
                    entered[size_t(i)] = true;
            }
        });
        // As kit's client joins: the latest 40 lines.
        connection.send("<presence to='" + room + "/" + member + "'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='40'/></x></presence>");
        if (!context.runUntil([&] { return bool(entered[size_t(i)]); }, 10)) {
            state.SkipWithError("a bare connection did not enter the room");
            return;
        }
        members.push_back(&connection);
    }
    // The history of the joins has arrived by now.
    context.runUntil([] { return false; }, 0.5);
    std::fill(received.begin(), received.end(), 0);
    std::vector<double> ms;
    int line = 0;
    const CpuSpan cpu(im.pid());
    for (auto _ : state) {
        ++line;
        kit::im::WireMessage wire;
        wire.messageId = kit::uuidString();
        wire.conversationId = "benchroom";
        wire.sender = "20000";
        wire.text = "{\"content\":\"x\"}";
        wire.attributes = kit::Json{{"category", 1}};
        wire.room = true;
        const auto start = Clock::now();
        members[0]->send(kit::im::encodeMessage(wire, room, true));
        members[0]->requestAck();
        const bool all = context.runUntil([&] {
            for (size_t i = 1; i < received.size(); ++i) {
                if (received[i] < line)
                    return false;
            }
            return true;
        }, 20);
        if (!all) {
            state.SkipWithError("the line did not reach every member");
            break;
        }
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        context.runUntil([] { return false; }, 0.06);
    }
    cpu.report(state, ms.size());
    roomLines.bare = report(state, ms);
    roomLines.print("room line to 100 clients", "200 ms");
}
BENCHMARK(BM_RoomLineToHundredBareConnections)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A program with an open client (kiv-im) told to quit: until its process has ended.
void BM_QuitWithAnOpenClient(benchmark::State& state)
{
    Fixture fixture;
    auto& im = fixture.server();
    std::vector<double> ms, cpu;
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
        const double cpuBefore = processCpuMs(pid);
        const auto start = Clock::now();
        const char quit[] = "/quit\n";
        (void)!::write(input[1], quit, sizeof quit - 1);
        int status = 0;
        const double cpuAfter = waitForEnd(pid, &status);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cpu.push_back(cpuAfter - cpuBefore);
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        ::close(input[1]);
        ::close(output[0]);
    }
    report(state, ms);
    // The processor time of the quit (the program's own threads).
    if (!cpu.empty()) {
        std::sort(cpu.begin(), cpu.end());
        state.counters["quit_cpu_p50_ms"] = cpu[cpu.size() / 2];
    }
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
    std::vector<double> ms, cpu;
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
        const double cpuBefore = processCpuMs(pid);
        const auto start = Clock::now();
        const double cpuAfter = waitForEnd(pid, &status);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cpu.push_back(cpuAfter - cpuBefore);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kiv did not end well");
            break;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    report(state, ms);
    // The processor time of the quit (the program's own threads).
    if (!cpu.empty()) {
        std::sort(cpu.begin(), cpu.end());
        state.counters["quit_cpu_p50_ms"] = cpu[cpu.size() / 2];
    }
    kit::files::remove(folder);
}
BENCHMARK(BM_KivQuitsWithAnOpenClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
