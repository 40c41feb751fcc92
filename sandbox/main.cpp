// kiv-sandbox: the local API server with sample data.
//   kiv-sandbox [--host 127.0.0.1] [--port 8080] [--data sandbox/data] [--storage DIR] [--settings FILE]
//               [--fault KIND[:PATH]]... [--delay SECONDS] [--trends N] [--today YYYY-MM-DD]
//               [--im-port N] [--no-im] [--no-audience] [--no-answers] [--im-server prosody|ejabberd]
//   kiv-sandbox --im-auth DATABASE   (ejabberd's external login check over the sandbox's table)
//   kiv-sandbox --write-covers DIR   (the sample movies' covers, for sandbox/data/covers)

#include <pthread.h>
#include "kiv/SourceDir.h"
#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "sandbox/ImAuth.h"
#include "sandbox/ImService.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Server.h"
#include "sandbox/Settings.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: kiv-sandbox [--host ADDR] [--port N] [--data DIR] [--storage DIR] [--settings FILE]\n"
                 "                   [--fault KIND[:PATH]]... [--delay SECONDS] [--trends N] [--today YYYY-MM-DD]\n"
                 "                   [--im-port N] [--im-server prosody|ejabberd] [--no-im] [--no-audience] [--no-answers]\n"
                 "  --fault  answers every path, or only PATH, with a fault; KIND is one of\n"
                 "           %s\n"
                 "           or an IM or stream fault, applied once the server runs:\n"
                 "           %s\n"
                 "  --delay  seconds before each faulted answer starts (slow: 12 by default);\n"
                 "           with im-restart, im-drop or im-token: done again every SECONDS\n"
                 "  --today  the day the release calendar lies around (the real date by default)\n"
                 "  --trends trends generated for the follow feed (40 by default, at most %d)\n"
                 "  --write-covers DIR  writes the sample movies' covers (sandbox/data/covers) and quits\n"
                 "  --im-port  the IM server's client port (5222 by default); --no-im leaves it off\n"
                 "  --no-audience  no seeded audience lines in the live rooms\n"
                 "  --no-answers   the sample chats' peers do not answer texts\n",
                 sandbox::faultKindNames(), sandbox::imFaultKindNames(), sandbox::kMaxGeneratedTrends);
    return 2;
}

// This program's own path (ejabberd runs it for logins).
std::string selfPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("kiv-sandbox");
}

std::string defaultStorage()
{
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/share/kiv-sandbox";
}

} // namespace

int main(int argc, char** argv)
{
    // Request bodies and answers of many kilobytes come and go on every connection's thread: as
    // mappings of their own they go back to the system when freed, and two arenas, not one per
    // thread, hold the small blocks, so that what refused requests allocated does not stay.
    kit::memory::configureAllocator();
    sandbox::ServerOptions options;
    options.port = 8080;
    options.dataFolder = std::string(KIV_SOURCE_DIR) + "/sandbox/data";
    options.storageFolder = defaultStorage();
    std::string settingsPath;
    std::vector<std::string> faults;
    double delay = -1;
    options.im = true;
    options.imAudience = true;
    options.imDeliveries = true;
    options.imAnswers = true;
    options.imPort = 5222;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-im") {
            options.im = false;
            continue;
        }
        if (arg == "--no-audience") {
            options.imAudience = false;
            continue;
        }
        if (arg == "--no-answers") {
            options.imAnswers = false;
            continue;
        }
        // ejabberd's external authentication program over the sandbox's login table.
        if (arg == "--im-auth" && i + 1 < argc)
            return sandbox::runExtauth(argv[i + 1]);
        if (i + 1 >= argc)
            return usage();
        std::string value = argv[++i];
        if (arg == "--port")
            options.port = std::atoi(value.c_str());
        else if (arg == "--host")
            options.host = value;
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--storage")
            options.storageFolder = value;
        else if (arg == "--settings")
            settingsPath = value;
        else if (arg == "--im-server") {
            if (value != "prosody" && value != "ejabberd")
                return usage();
            options.imServer = value;
            options.imAuthProgram = selfPath();
        } else if (arg == "--im-port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || port < 0 || port > 65535)
                return usage();
            options.imPort = static_cast<int>(port);
        }
        else if (arg == "--write-covers") {
            // The movies are made in a scratch folder: a cover is the first frame of a fresh movie.
            char scratch[] = "/tmp/kiv-sandbox-covers-XXXXXX";
            if (argc != 3 || !mkdtemp(scratch))
                return usage();
            size_t written = sandbox::writeSampleVideoCovers(scratch, value);
            kit::files::remove(scratch);
            std::printf("kiv-sandbox: %zu of %zu covers written to %s\n", written, sandbox::sampleVideoNames().size(),
                        value.c_str());
            return written == sandbox::sampleVideoNames().size() ? 0 : 1;
        } else if (arg == "--fault")
            faults.push_back(value);
        else if (arg == "--today") {
            // The day the release calendar's samples lie around ("yyyy-MM-dd").
            if (value.size() != 10 || value[4] != '-' || value[7] != '-')
                return usage();
            options.today = value;
        } else if (arg == "--trends") {
            auto count = sandbox::parseGeneratedTrends(value);
            if (!count)
                return usage();
            options.generatedTrends = *count;
        } else if (arg == "--delay") {
            char* end = nullptr;
            delay = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(delay >= 0))
                return usage();
        } else
            return usage();
    }
    std::vector<sandbox::FaultSpec> faultSpecs;
    std::vector<std::string> imFaults;
    for (const auto& text : faults) {
        std::string error;
        if (sandbox::isImOrStreamFault(text)) {
            imFaults.push_back(text);
            continue;
        }
        auto spec = sandbox::parseFaultSpec(text, delay, error);
        if (!spec) {
            std::fprintf(stderr, "kiv-sandbox: %s\n", error.c_str());
            return usage();
        }
        faultSpecs.push_back(*spec);
    }
    if (faults.empty() && delay >= 0) {
        std::fprintf(stderr, "kiv-sandbox: --delay goes with --fault\n");
        return usage();
    }
    if (!sandbox::loadSettings(options, settingsPath)) {
        std::fprintf(stderr, "kiv-sandbox: no application token or signing salt in the settings\n");
        return 1;
    }
    kit::files::makeFolders(options.storageFolder);
    // The server's threads inherit a mask that blocks the stop signals; main waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    sandbox::Server server(options);
    for (const auto& spec : faultSpecs)
        server.applyFault(spec);
    if (!server.start()) {
        std::fprintf(stderr, "kiv-sandbox: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("kiv-sandbox listening on %s\n", server.baseUrl().c_str());
    if (server.im()) {
        const std::string why = server.imError();
        if (why.empty())
            std::printf("kiv-sandbox: IM server on %s:%d, domain %s (pid %d)\n", server.im()->server().host().c_str(),
                        server.im()->server().port(), server.im()->server().domain().c_str(), server.im()->server().pid());
        else
            std::printf("kiv-sandbox: no IM service: %s\n", why.c_str());
    }
    for (const auto& text : faults)
        std::printf("kiv-sandbox: fault %s\n", text.c_str());
    std::fflush(stdout);
    auto applyImFaults = [&](bool repeatingOnly) {
        for (const auto& text : imFaults) {
            const std::string kind = text.substr(0, text.find(':'));
            if (repeatingOnly && kind != "im-restart" && kind != "im-drop" && kind != "im-token")
                continue;
            std::string error;
            if (!server.applyImOrStreamFault(text, error))
                std::fprintf(stderr, "kiv-sandbox: fault %s: %s\n", text.c_str(), error.c_str());
        }
    };
    applyImFaults(false);
    // IM faults that happen again and again: every --delay seconds until the stop.
    const bool repeat = delay > 0 && !imFaults.empty();
    timespec every{static_cast<time_t>(delay), static_cast<long>((delay - static_cast<double>(static_cast<time_t>(delay))) * 1e9)};
    while (repeat && sigtimedwait(&stopSignals, nullptr, &every) < 0)
        applyImFaults(true);
    if (!repeat) {
        int signal = 0;
        sigwait(&stopSignals, &signal);
    }
    server.stop();
    return 0;
}
