// kiv-sandbox against clients that would make it grow or stall, on loopback:
// - its resident memory after 20 requests of 50 MB (forms and uploads) and 20 gzip packets of
//   80 KB that inflate to 80 MB each, against its memory before them (the bound: 100 MB);
// - how long an ordinary request takes while 16 connections hold unfinished headers, against the
//   same request with none (the bound: one second more);
// - its resident memory after 1,000 unsigned forms of 900 KB each, within the route's 1 MB and
//   refused for their missing signature (the bound: 20 MB more than before);
// - the answer time of 30 ordinary requests while 1,000 connections send their headers one byte a
//   second, each reopened when the server closes it (the bound: p99 within 100 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/base/Crypto.h"
#include "bench/support/SandboxProcess.h"
#include "kit/base/Files.h"

extern char** environ;

namespace {

using kiv_bench::SandboxProcess;

int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval guard{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the head and then as much of a body of `bodyBytes` as the server takes; reads the answer
// to the close. Answers the HTTP status.
int exchange(int port, const std::string& head, size_t bodyBytes, const std::string& body = {})
{
    int fd = connectTo(port);
    if (fd < 0)
        return 0;
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    if (!body.empty()) {
        ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
    } else {
        const std::string chunk(1 << 20, 'x');
        for (size_t sent = 0; sent < bodyBytes; sent += chunk.size()) {
            if (::send(fd, chunk.data(), std::min(chunk.size(), bodyBytes - sent), MSG_NOSIGNAL) <= 0)
                break; // the server has answered and closed
        }
    }
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, size_t(n));
    ::close(fd);
    return answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : 0;
}

void BM_MemoryAfterLargeBodiesAndGzipPackets(benchmark::State& state)
{
    SandboxProcess sandbox(KIV_SANDBOX_BINARY);
    if (sandbox.port() <= 0) {
        state.SkipWithError("kiv-sandbox did not start");
        return;
    }
    const std::string ordinary = "GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 5; ++i)
        exchange(sandbox.port(), ordinary, 0);
    const double before = sandbox.statusMegabytes();
    const size_t large = size_t{50} << 20;
    // 80 MB of one character compress to about 80 KB.
    const std::string packet = kit::base64Encode(kit::gzipCompress(std::string(size_t{80} << 20, '[')));
    int refused = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            const std::string length = std::to_string(large);
            refused +=
                exchange(
                    sandbox.port(),
                    "POST /posts/add HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        length + "\r\n\r\n",
                    large) == 413;
            refused +=
                exchange(
                    sandbox.port(),
                    "POST /storage/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                        length + "\r\n\r\n",
                    large) == 413;
        }
        for (int i = 0; i < 20; ++i)
            refused +=
                exchange(
                    sandbox.port(),
                    "POST /_kelp.app?et=app_log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/text\r\nContent-Length: " +
                        std::to_string(packet.size()) + "\r\n\r\n",
                    0, packet) == 400;
    }
    const double after = sandbox.statusMegabytes();
    state.counters["packet_KB"] = double(packet.size()) / 1024.0;
    state.counters["refused"] = refused;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = after;
    state.counters["growth_MB"] = after - before;
}
BENCHMARK(BM_MemoryAfterLargeBodiesAndGzipPackets)->Iterations(1)->Unit(benchmark::kMillisecond);

// One ordinary request (a file that is not there), with `slow` connections open whose headers
// never end.
void BM_RequestWithSlowHeaderConnections(benchmark::State& state)
{
    SandboxProcess sandbox(KIV_SANDBOX_BINARY);
    if (sandbox.port() <= 0) {
        state.SkipWithError("kiv-sandbox did not start");
        return;
    }
    std::vector<int> slow;
    for (int i = 0; i < state.range(0); ++i) {
        int fd = connectTo(sandbox.port());
        const std::string partial = "GET /client/init HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        ::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    const std::string ordinary = "GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int status = exchange(sandbox.port(), ordinary, 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        if (status != 404)
            state.SkipWithError("the ordinary request failed");
    }
    for (int fd : slow)
        ::close(fd);
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_RequestWithSlowHeaderConnections)
    ->Arg(0)
    ->Arg(16)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MemoryAfterRefusedForms(benchmark::State& state)
{
    SandboxProcess sandbox(KIV_SANDBOX_BINARY);
    if (sandbox.port() <= 0) {
        state.SkipWithError("kiv-sandbox did not start");
        return;
    }
    // The route once with a small form first: what its first request loads is not what refused
    // requests leave.
    const std::string small = "content=x";
    for (int i = 0; i < 5; ++i)
        exchange(sandbox.port(),
                 "POST /posts/add HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                 "application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(small.size()) + "\r\n\r\n",
                 0, small);
    // (and the server's own start, the sample covers it writes, is over)
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double before = sandbox.statusMegabytes();
    const std::string form = "content=" + std::string(900 * 1024, 'x');
    const std::string head =
        "POST /posts/add HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(form.size()) + "\r\n\r\n";
    int answered = 0;
    double afterFirst = 0, peak = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            answered += exchange(sandbox.port(), head, 0, form) == 200;
            if (i == 99)
                afterFirst = sandbox.statusMegabytes();
            if (i % 50 == 49)
                peak = std::max(peak, sandbox.statusMegabytes());
        }
    const double after = sandbox.statusMegabytes();
    state.counters["threads"] = sandbox.statusMegabytes("Threads:") * 1024.0;
    state.counters["rss_after_100_MB"] = afterFirst;
    state.counters["rss_peak_MB"] = peak;
    state.counters["answered"] = answered;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = after;
    state.counters["growth_MB"] = after - before;
}
BENCHMARK(BM_MemoryAfterRefusedForms)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ordinary requests while `slow` connections send their headers one byte a second and reopen when
// the server closes them.
void BM_RequestUnderSlowClients(benchmark::State& state)
{
    SandboxProcess sandbox(KIV_SANDBOX_BINARY);
    if (sandbox.port() <= 0) {
        state.SkipWithError("kiv-sandbox did not start");
        return;
    }
    const int port = sandbox.port();
    const std::string head = "GET /client/init HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<int> slow(static_cast<size_t>(state.range(0)), -1);
    std::atomic<bool> done{false};
    std::atomic<long> reopened{0};
    std::thread drip([&] {
        auto open = [&](int& fd) {
            fd = connectTo(port);
            if (fd >= 0)
                ::send(fd, head.data(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        };
        for (auto& fd : slow)
            open(fd);
        while (!done) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            for (auto& fd : slow) {
                if (done)
                    break;
                char probe;
                const bool closed = fd < 0 || ::recv(fd, &probe, 1, MSG_DONTWAIT) == 0 ||
                                    ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
                if (closed) {
                    if (fd >= 0)
                        ::close(fd);
                    open(fd);
                    ++reopened;
                }
            }
            std::this_thread::sleep_until(next);
        }
    });
    // Every slow connection is open before the first probe.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string ordinary = "GET /storage/missing.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int status = exchange(port, ordinary, 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times.push_back(seconds);
        state.SetIterationTime(seconds);
        if (status != 404)
            state.SkipWithError("the ordinary request failed");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done = true;
    drip.join();
    for (int fd : slow)
        if (fd >= 0)
            ::close(fd);
    std::sort(times.begin(), times.end());
    const size_t p99 = std::min(times.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(times.size())));
    state.counters["p99_ms"] = times[p99] * 1000;
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["reopened"] = static_cast<double>(reopened.load());
}
BENCHMARK(BM_RequestUnderSlowClients)->Arg(1000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
