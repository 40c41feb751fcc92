// The program's end while background work is under way: the event monitor's upload waits on a server
// that never answers, pictures are being decoded on the pool and the recorder is filming into a
// segment. The end joins every background thread within its bound, and the shared instances then go
// with the program's statics; the sanitizers watch the whole process, the statics' teardown
// included (CTest fails the run on any report, tests/app/CMakeLists.txt).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/AppSettings.h"
#include "app/KivShell.h"
#include "core/TQMonitorPointManager.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/media/Recorder.h"

namespace {

// A loopback port that takes connections into its queue and never answers them.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TEST(QuitMidwayTest, TheEndJoinsTheBackgroundWorkUnderWay)
{
    char folder[] = "/tmp/kiv-end-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    kit::files::setHome(folder);
    kit::Clock::useReal();
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    ::setenv(AppSettings::environmentName("monitorLogUrl").c_str(),
             ("http://127.0.0.1:" + std::to_string(silent.port) + "/_kelp.app?ts=%@").c_str(), 1);
    AppSettings::reload();

    // The monitor's upload: packed on the pool, then sent, and left waiting for its answer.
    auto monitor = TQMonitorPointManager::sharedInstance().dataCenter();
    monitor->uploadLogs();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return monitor->isPostLogs(); }, 30));
    kit::RunLoop::main().runFor(0.1);

    // The recorder films into a segment: its frames are being encoded on its queue.
    auto recorder = kit::Recorder::sharedRecorder();
    recorder->record();
    kit::RunLoop::main().runFor(0.3);
    ASSERT_TRUE(recorder->isRecording());

    // Pictures being decoded, more queued behind them than the pool runs at once.
    const std::string picture = kit::Image::blank(640, 640)->jpegData(0.9);
    std::atomic<int> decoded{0};
    for (int i = 0; i < 64; ++i)
        kit::dispatch::async([&picture, &decoded] {
            if (kit::Image::decode(picture))
                ++decoded;
        });

    // The program ends with kEndSeconds; here the bound only ends a wait that would never end, so
    // that a loaded machine's slower decodes do not fail what is checked: that every thread joins.
    EXPECT_TRUE(endBackgroundWork(std::max(kEndSeconds, 60.0))) << "every background thread is joined";
    EXPECT_TRUE(kit::dispatch::hasEnded());
    EXPECT_TRUE(monitor->isPostLogs()) << "the upload was let go unanswered";
    // Nothing runs any more: work added now is dropped unrun.
    const int before = decoded.load();
    kit::dispatch::async([&decoded] { ++decoded; });
    kit::Recorder::sharedRecorder()->pause();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(decoded.load(), before);
    ::unsetenv(AppSettings::environmentName("monitorLogUrl").c_str());
}
