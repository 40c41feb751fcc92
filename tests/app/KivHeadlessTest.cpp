#include <algorithm>
#include <cstdlib>
#include "kiv/SourceDir.h"
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/testing/ApprovedPictures.h"
#include "sandbox/InProcess.h"
#include "tests/support/PlaceholderPixels.h"

namespace {

// Paths below the folder (the folder included) that group or others may read, write or enter.
std::vector<std::string> openToOthers(const std::string& folder)
{
    std::vector<std::string> open;
    auto check = [&](const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 077) != 0)
            open.push_back(path);
    };
    check(folder);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        check(it->path().string());
    return open;
}

// Whether a file below the folder holds `bytes` (a key of the object cache's database, say).
bool quitTestFolderHolds(const std::string& folder, const std::string& bytes)
{
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            if (auto text = kit::files::read(it->path().string()); text && text->find(bytes) != std::string::npos)
                return true;
    return false;
}

// A normal quit of the real program, headless and (with a display) from its desktop window: the
// shell delivers resign-active and terminate before it exits, so the red dots are saved and the
// event monitor's last upload reaches the server, which empties the monitor's queues on disk.
TEST(KivHeadlessTest, AQuitSavesTheRedDotsAndUploadsTheMonitorsRecords)
{
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "desktop window");
        if (!headless && !display)
            continue; // the desktop shell needs a display (scripts/with-display)
        sandbox::InProcess server;
        char folder[] = "/tmp/kiv-quit-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        const std::string root = folder;
        const std::string home = root + "/home";
        // (the guest screen is on screen before the quit, however slowly a loaded machine launches)
        ASSERT_TRUE(kit::files::writeAtomically(root + "/walk.tour", "waitfor \"登录\" 60\n"));
        const std::string command = std::string(headless ? "env -u DISPLAY -u WAYLAND_DISPLAY " : "env ") +
                                    "KIV_HOME=" + home + " KIV_APP_TOKEN=" + server.appToken() +
                                    " KIV_SIGN_SALT=" + server.signingSalt() + " KIV_MONITOR_LOG_URL='" +
                                    server.baseUrl() + "/_kelp.app?ts=%@' " + KIV_BINARY +
                                    (headless ? " --headless" : "") + " --server " + server.baseUrl() + " --tour " +
                                    root + "/walk.tour --shots " + root + "/shots > " + root + "/out.txt 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << kit::files::read(root + "/out.txt").value_or("");

        // The red-dot record (key "XQDotService" of the named caches) is written only on resign-active.
        EXPECT_TRUE(quitTestFolderHolds(home, "XQDotService")) << "the red dots are saved at the quit";
        // The guest screens appeared after the launch's upload: their page records went with the
        // quit's upload, and nothing is left waiting.
        bool pageRecordArrived = false;
        for (const auto& packet : server.server().monitorPackets())
            for (const auto& record : packet["body"].value("terminate", kit::Json::array()))
                pageRecordArrived = pageRecordArrived || (record.value("tag", 0) == 1002 &&
                                                          record.value("page", "") == "XQGuestViewController");
        EXPECT_TRUE(pageRecordArrived);
        std::vector<kit::Json> uploaded;
        for (const auto& packet : server.server().monitorPackets())
            for (const char* kind : {"terminate", "event", "error"})
                for (const auto& record : packet["body"].value(kind, kit::Json::array()))
                    uploaded.push_back(record);
        for (const char* queue : {"terminate.log", "event.log", "error.log"}) {
            auto text = kit::files::read(home + "/Documents/logs/" + queue);
            ASSERT_TRUE(text) << queue;
            auto records = kit::Json::parse(*text, nullptr, false);
            ASSERT_TRUE(records.is_array()) << queue << ": " << *text;
            if (headless) {
                // On the tour's own clock every screen has settled before the quit packs the queues.
                EXPECT_TRUE(records.empty()) << queue << ": " << *text;
                continue;
            }
            // On the window's real clock a screen change can end while the quit's upload is on its
            // way (the screens under the guest screen disappear at the end of its presentation):
            // such a record waits for the next start. What the upload carried has left the queue.
            for (const auto& record : records)
                EXPECT_EQ(std::count(uploaded.begin(), uploaded.end(), record), 0)
                    << queue << " still holds an uploaded record: " << record.dump();
        }
        kit::files::remove(root);
    }
}

// Runs the real program headless against its embedded sandbox with a small tour, then reads the
// screenshots back: they must exist and have the phone's pixel size, and the one taken after the
// launch view has gone must show more than one colour.
TEST(KivHeadlessTest, TourAgainstTheEmbeddedSandboxWritesItsScreenshots)
{
    char folder[] = "/tmp/kiv-tour-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string root = folder;
    const std::string tour = root + "/walk.tour";
    ASSERT_TRUE(kit::files::writeAtomically(tour, "wait 0.5\nshot first\nwait 3.5\nshot second\n"));
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY KIV_HOME=") + root + "/home " +
                                KIV_BINARY + " --headless --tour " + tour + " --shots " + root + "/shots > " + root +
                                "/out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << kit::files::read(root + "/out.txt").value_or("");

    for (const char* name : {"first", "second"}) {
        auto image = kit::Image::fromFile(root + "/shots/" + name + ".png");
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->pixelWidth(), 750);
        EXPECT_EQ(image->pixelHeight(), 1334);
        std::set<uint32_t> colours;
        const uint32_t* pixels = image->pixels();
        for (int i = 0; i < image->pixelWidth() * image->pixelHeight() && colours.size() < 3; i += 97)
            colours.insert(pixels[i]);
        if (std::string(name) == "second") {
            EXPECT_GT(colours.size(), 1u) << name << " is an empty frame";
        }
    }
    kit::files::remove(root);
}

TEST(KivHeadlessTest, ABadTourIsRefusedWithItsLine)
{
    char folder[] = "/tmp/kiv-tour-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string root = folder;
    ASSERT_TRUE(kit::files::writeAtomically(root + "/bad.tour", "wait 1\njump\n"));
    const std::string command = std::string("KIV_HOME=") + root + "/home " + KIV_BINARY + " --headless --tour " + root +
                                "/bad.tour --server http://127.0.0.1:9 > " + root + "/out.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(kit::files::read(root + "/out.txt").value_or("").find("line 2: unknown step \"jump\""),
              std::string::npos);
    kit::files::remove(root);
}

// The default tour of `make run` (headless, on the private display the run gives its web views)
// walks the whole product: it logs the sample member in, expects the four tabs and reaches a screen
// of every part, each left by its back item, the private chat's text answered; it pictures the
// launch effect frame by frame and, at the second start, the launch screen over the boot picture,
// and no screen of the walk shows the placeholder of a missing picture. The walk's clock starts at
// the tour's fixed moment, so every picture it takes is the approved one (app/walk/NAME), on every
// run and every day. Afterwards nothing in the home, which now holds the member's login, number
// and caches, is open to group or others, although the program ran with the usual umask.
TEST(KivHeadlessTest, DefaultTourWalksTheWholeProduct)
{
    char folder[] = "/tmp/kiv-tour-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string root = folder;
    // (the times shown are the zone's: the approved pictures are in UTC)
    const std::string command = std::string("umask 022; env -u WAYLAND_DISPLAY TZ=UTC KIV_HOME=") + root +
                                "/home " + KIV_BINARY + " --headless --tour " + KIV_SOURCE_DIR +
                                "/tours/default.tour --shots " + root + "/shots > " + root + "/out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << kit::files::read(root + "/out.txt").value_or("");
    auto launch = kit::Image::fromFile(root + "/shots/launch.png");
    auto tabs = kit::Image::fromFile(root + "/shots/tabs.png");
    ASSERT_TRUE(launch);
    ASSERT_TRUE(tabs);
    EXPECT_NE(launch->pngData(), tabs->pngData());
    // The launch effect's frames follow one another: each shot shows another logo picture.
    std::vector<std::string> frames;
    for (const char* shot : {"effect-1", "effect-2", "effect-3", "effect-4"}) {
        auto frame = kit::Image::fromFile(root + "/shots/" + shot + ".png");
        ASSERT_TRUE(frame) << shot;
        frames.push_back(frame->pngData());
    }
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i - 1], frames[i]) << "effect-" << i << " and effect-" << i + 1;
    // The second start's launch screen: the white band at the bottom (its corner pixel white), the
    // boot picture above it (not white).
    const int w = launch->pixelWidth(), h = launch->pixelHeight();
    auto pixel = [&](int x, int y) {
        return launch->pixels()[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    EXPECT_EQ(pixel(4, h - 4), 0xFFFFFFFFu);
    EXPECT_NE(pixel(4, h / 3), 0xFFFFFFFFu);
    // Every picture these screens name exists: no placeholder anywhere.
    for (const char* shot :
         {"effect-1", "effect-2", "effect-3", "effect-4", "guest", "login", "tabs", "discover", "goods",
          "goods-review", "trends-topic", "trends-topic-trend", "identify", "release-calendar", "clock-in",
          "message-centre", "message-centre-notices", "message-centre-replies", "quick-reply", "news", "coins",
          "launch", "tabs-again"})
        EXPECT_EQ(kiv::test::placeholderPixels(root + "/shots/" + shot + ".png"), 0) << shot;
    std::vector<std::string> shots;
    for (const auto& name : kit::files::enumerate(root + "/shots"))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
            shots.push_back(name.substr(0, name.size() - 4));
    std::sort(shots.begin(), shots.end());
    for (const auto& shot : shots) {
        auto picture = kit::Image::fromFile(root + "/shots/" + shot + ".png");
        ASSERT_TRUE(picture) << shot;
        kit::testing::expectApproved(*kit::testing::atOnePixelAPoint(*picture, 2.0), "app/walk/" + shot);
    }
    EXPECT_TRUE(kit::files::exists(root + "/home/Library/Secure/secure.json"));
    EXPECT_EQ(openToOthers(root + "/home"), std::vector<std::string>{});
    kit::files::remove(root);
}

// The login against every fault of the sandbox (tours/faults.tour): the program does not crash,
// shows the failure texts, keeps what was typed, goes back to the guest screen each time, and gets
// in when a trickled answer arrives after all. Then the IM's faults: a private chat's texts through
// a restart of the XMPP server, a dropped connection and a server answering slowly are each
// answered once, a text sent while the server is away is marked failed and its resend answered
// once; a live room rejoins after a restart, shows the waiting picture while its stream stalls and
// its video once it goes on, and once the login token ended the program says so and goes to the
// login (the tour waits for each answer and that message; the pictures show the rest).
TEST(KivHeadlessTest, FaultTourKeepsTheFormAndSaysWhy)
{
    char folder[] = "/tmp/kiv-tour-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string root = folder;
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY KIV_HOME=") + root + "/home " +
                                KIV_BINARY + " --headless --tour " + KIV_SOURCE_DIR + "/tours/faults.tour --shots " +
                                root + "/shots > " + root + "/out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << kit::files::read(root + "/out.txt").value_or("");
    for (const char* name : {"fault-500", "fault-empty", "fault-slow", "fault-done", "im-chat-resumed", "im-chat-slow",
                             "im-chat-failed", "im-chat-resent", "live-im-restarted", "live-stalled", "live-recovered", "live-token-ended"})
        EXPECT_TRUE(kit::files::exists(root + "/shots/" + name + ".png")) << name;
    kit::files::remove(root);
}

} // namespace
