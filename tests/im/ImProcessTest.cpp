#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <httplib.h>

#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "tests/support/Patterns.h"

// The programs themselves: two kiv-im processes chat through one kiv-sandbox, and a kiv-sandbox
// killed with -9 leaves no IM server behind.
namespace {

// A child process with its output in a file.
struct Child {
    pid_t pid = -1;
    std::string output;

    Child(const std::vector<std::string>& args, std::string outputPath) : output(std::move(outputPath))
    {
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string text() const { return kit::files::read(output).value_or(""); }
    // Waits for the process to end (bounded); its exit status, or -1.
    int wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

bool waitFor(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Gone, or a zombie no one has reaped yet (it runs nothing any more).
bool processGone(int pid)
{
    auto stat = kit::files::read("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    const auto close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

// The processes whose command line names `text` (a test's own folder), zombies left out.
std::vector<int> processesNaming(const std::string& text)
{
    std::vector<int> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0 || pid == ::getpid() || processGone(pid))
            continue;
        auto command = kit::files::read("/proc/" + std::to_string(pid) + "/cmdline");
        if (command && command->find(text) != std::string::npos)
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

// Every process of a process group has ended (zombies count as ended).
bool groupGone(int group)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool gone = true;
    while (const dirent* entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        auto stat = kit::files::read("/proc/" + std::to_string(pid) + "/stat");
        if (!stat)
            continue;
        // pid (comm) state ppid pgrp ...
        std::istringstream rest(stat->substr(stat->rfind(')') + 2));
        std::string state;
        int parent = 0, pgrp = 0;
        rest >> state >> parent >> pgrp;
        if (pgrp == group && state != "Z")
            gone = false;
    }
    ::closedir(proc);
    return gone;
}

TEST(ImProcessTest, TwoMembersChatThroughOneSandboxThatLeavesNoServerWhenKilled)
{
    char pattern[] = "/tmp/kiv-im-process-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::vector<std::string> args{KIV_SANDBOX_BINARY, "--port", "0", "--im-port", "0", "--no-audience", "--storage", folder + "/storage"};
    if (const char* server = std::getenv("KIV_IM_SERVER"); server && *server)
        args.insert(args.end(), {"--im-server", server}); // scripts/im-check
    Child sandbox(args, folder + "/sandbox.txt");
    std::vector<std::string> found;
    const std::string ready = "listening on (http://[0-9.:]+)[\\s\\S]*IM server on ([0-9.]+:[0-9]+), domain ([a-z.]+) \\(pid ([0-9]+)\\)";
    std::string out;
    ASSERT_TRUE(waitFor([&] {
        out = sandbox.text();
        auto matches = kiv_test::findPattern(out, ready);
        if (matches.empty())
            return false;
        found = matches.front();
        return true;
    }, 60)) << out;
    const std::string url = found[1], server = found[2], domain = found[3];
    const int prosody = std::stoi(found[4]);

    Child receiver({KIV_IM_BINARY, "--member", "10003", "--sandbox", url, "--server", server, "--domain", domain, "--expect", "1"},
                   folder + "/receiver.txt");
    ASSERT_TRUE(waitFor([&] { return receiver.text().find("10003 open") != std::string::npos; }, 30)) << receiver.text();
    Child sender({KIV_IM_BINARY, "--member", "10004", "--sandbox", url, "--server", server, "--domain", domain, "--to", "10003",
                  "--send", "hello through the sandbox"},
                 folder + "/sender.txt");
    EXPECT_EQ(sender.wait(30), 0) << sender.text();
    EXPECT_EQ(receiver.wait(30), 0) << receiver.text();
    EXPECT_NE(receiver.text().find("p_10003_10004 10004: hello through the sandbox"), std::string::npos) << receiver.text();

    // The server's process group: the server and whatever it started (an ejabberd node's own
    // processes too), none of them left after the sandbox is killed.
    ASSERT_FALSE(groupGone(prosody));
    ::kill(sandbox.pid, SIGKILL);
    EXPECT_TRUE(waitFor([&] { return groupGone(prosody); }, 20)) << "the IM server outlived the sandbox";
    EXPECT_TRUE(waitFor([&] { return processesNaming(folder).empty(); }, 20)) << "a process of the sandbox's folder is left";
    kit::files::remove(folder);
}

// Pixels of the pure magenta of the picked picture in a shot (JPEG leaves it close, not exact).
size_t magentaPixels(const std::string& shot)
{
    auto picture = kit::Image::fromFile(shot);
    if (!picture)
        return 0;
    size_t found = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const kit::Color c = picture->pixelColor(x, y);
            found += c.red > 0.8 && c.green < 0.25 && c.blue > 0.8 ? 1 : 0;
        }
    return found;
}

// The program itself, twice: members 10001 and 10002 log in to two headless `kiv` processes on one
// `kiv-sandbox` and its IM server, each on a tour of its own. 10001 opens the chat with 10002 from
// the message centre's "私信", writes, and sends a picture picked in the chat picker (the only
// one of its library, pure magenta) and a text after it; 10002's list gets the new row, its chat
// shows the text and the picture, and its answer reaches 10001's open chat. Meanwhile 10002's
// connection is dropped once the picture is uploaded, and 10001 quits and starts again: each
// side still shows every line and the picture once, after the resumed link and the history read
// at the next start.
TEST(ImProcessTest, TwoProgramsChatThroughOneSandbox)
{
    char pattern[] = "/tmp/kiv-two-programs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    Child sandbox({KIV_SANDBOX_BINARY, "--port", "0", "--im-port", "0", "--no-audience", "--no-answers", "--storage",
                   folder + "/storage"},
                  folder + "/sandbox.txt");
    std::vector<std::string> found;
    const std::string ready = "listening on (http://[0-9.:]+)[\\s\\S]*IM server on ([0-9.]+:[0-9]+), domain ([a-z.]+)";
    std::string out;
    ASSERT_TRUE(waitFor([&] {
        out = sandbox.text();
        auto matches = kiv_test::findPattern(out, ready);
        if (matches.empty())
            return false;
        found = matches.front();
        return true;
    }, 120)) << out;
    const std::string url = found[1], server = found[2], domain = found[3];

    // 10001's photo library: one album with one picture (no sample library).
    const std::string pictures = folder + "/home-a/Pictures";
    ASSERT_TRUE(kit::files::makeFolders(pictures + "/球鞋"));
    ASSERT_TRUE(kit::files::writeAtomically(pictures + "/.sample-library", "seeded\n"));
    auto magenta = kit::Image::withColor(kit::Color::fromRGB255(255, 0, 255), {1080, 1440});
    ASSERT_TRUE(kit::files::writeAtomically(pictures + "/球鞋/pick.jpg", magenta->jpegData(0.9)));

    const std::string login = "wait 4\ntap \"登录\"\nwait 1.5\ntap 200,187\nclear\ntype \"%MOBILE%\"\ntap 200,230\n"
                              "type \"123456\"\ntap \"登录\"\nwaitfor \"动态\" 120\n";
    const std::string toList = "tap \"发现\"\nwait 1\ntap \"私信\"\nwait 2\n";
    auto tour = [&](const std::string& mobile, const std::string& rest) {
        std::string text = login + toList;
        text.replace(text.find("%MOBILE%"), 8, mobile);
        return text + rest;
    };
    // 10001: the sample chat with 10002, a text, a picture from the chat picker (the bar's picture
    // button, the grid's first picture after the camera tile), a text after it, then 10002's
    // answer; again after a new start.
    const std::string once = "expect \"从一号机发出\" 1\nexpect \"图片发过去了\" 1\nexpect \"二号机收到了\" 1\n";
    const std::string a = tour("13800138000", "waitfor \"潮流小鹿\" 120\ntap \"潮流小鹿\"\nwait 2\ntap 180,642\nwait 1\n"
                                              "type \"从一号机发出\"\ntap \"发送\"\nwait 1\ntap 368,300\nwait 1\n"
                                              "tap 22,642\nwait 2\ntap 140,111\nquiet 120\n"
                                              "tap 180,642\nwait 1\ntype \"图片发过去了\"\ntap \"发送\"\n"
                                              "waitfor \"二号机收到了\" 240\ntap 368,300\nwait 1\n" + once +
                                              "relaunch\nwait 5\n" + toList +
                                              "waitfor \"潮流小鹿\" 120\ntap \"潮流小鹿\"\nwait 2\nwaitfor \"二号机收到了\" 60\n"
                                              "quiet 120\n" + once + "shot a\n");
    // 10002: the new row of 10001, its chat with the text, the picture and the text after it, an
    // answer.
    const std::string b = tour("13900139000", "waitfor \"鞋柜里的白色高帮\" 180\ntap \"鞋柜里的白色高帮\"\nwait 2\n"
                                              "waitfor \"图片发过去了\" 240\nquiet 120\ntap 180,642\nwait 1\ntype \"二号机收到了\"\n"
                                              "tap \"发送\"\nwait 2\ntap 368,300\nwait 1\nquiet 120\n" + once + "shot b\n");
    ASSERT_TRUE(kit::files::writeAtomically(folder + "/a.tour", a));
    ASSERT_TRUE(kit::files::writeAtomically(folder + "/b.tour", b));
    auto program = [&](const std::string& name) {
        return std::vector<std::string>{"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "KIV_HOME=" + folder + "/home-" + name,
                                        "KIV_IM_SERVER_HOST=" + server, "KIV_IM_DOMAIN=" + domain, "KIV_UPLOAD_HOST=" + url + "/storage/upload",
                                        KIV_BINARY, "--headless", "--server", url, "--tour", folder + "/" + name + ".tour",
                                        "--shots", folder + "/shots"};
    };
    Child second(program("b"), folder + "/b.txt");
    Child first(program("a"), folder + "/a.txt");

    // Once the picture is in the storage, 10002 loses its connection (as on a lost network) and
    // resumes with what it missed.
    const std::string uploads = folder + "/storage/uploads";
    ASSERT_TRUE(waitFor([&] { return !kit::files::enumerate(uploads).empty() || processGone(first.pid); }, 600)) << first.text();
    ASSERT_EQ(kit::files::enumerate(uploads).size(), 1u) << first.text();
    httplib::Client hooks(url);
    auto dropped = hooks.Post("/_im/drop", "member=10002", "application/x-www-form-urlencoded");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->status, 200) << dropped->body;

    EXPECT_EQ(first.wait(600), 0) << first.text();
    EXPECT_EQ(second.wait(600), 0) << second.text();
    // The picture at both ends, once: 105 x 140 points of magenta (its bubble's corners cut), the
    // shots at the window's scale.
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::string shot = folder + "/shots/" + name + ".png";
        auto picture = kit::Image::fromFile(shot);
        ASSERT_TRUE(picture);
        const double scale = picture->pixelWidth() / 375.0;
        const double box = 105 * 140 * scale * scale;
        const size_t shown = magentaPixels(shot);
        EXPECT_GT(shown, box * 0.7) << "the picture shows";
        EXPECT_LT(shown, box * 1.3) << "the picture shows once";
    }
    if (!::testing::Test::HasFailure())
        kit::files::remove(folder);
}

// `kiv` with its embedded sandbox, killed with -9 while its IM server runs: the server goes with
// it. The tour only keeps the program busy.
TEST(ImProcessTest, AKilledProgramLeavesNoServerOfItsSandbox)
{
    char pattern[] = "/tmp/kiv-killed-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_TRUE(kit::files::writeAtomically(folder + "/long.tour", "wait 600\n"));
    Child program({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "KIV_SANDBOX_IM", "KIV_HOME=" + folder + "/home",
                   KIV_BINARY, "--headless", "--tour", folder + "/long.tour"},
                  folder + "/kiv.txt");
    // The server's configuration is in the program's home: its command line names the folder.
    auto server = [&] {
        for (int pid : processesNaming(folder)) {
            if (pid != program.pid && kit::files::read("/proc/" + std::to_string(pid) + "/cmdline").value_or("").find("prosody") !=
                                          std::string::npos)
                return pid;
        }
        return 0;
    };
    ASSERT_TRUE(waitFor([&] { return server() != 0; }, 120)) << program.text();
    ::kill(program.pid, SIGKILL);
    EXPECT_EQ(program.wait(30), -1) << "killed";
    EXPECT_TRUE(waitFor([&] { return processesNaming(folder).empty(); }, 20)) << "the IM server outlived the program";
    kit::files::remove(folder);
}

} // namespace

