// A writer process killed at random points while it writes the user defaults, the object cache
// and the login leaves every file whole, with the last completed write in it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/KQUserManager.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/UserDefaults.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/SecureStore.h"
#include "tests/support/AppTestHome.h"

extern char** environ;

namespace {

// The writer's round numbers as it reports them on its standard output.
class Writer {
public:
    Writer(const std::string& home, long first)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string firstText = std::to_string(first);
        char* argv[] = {const_cast<char*>(KIV_CRASH_WRITER), const_cast<char*>(home.c_str()), firstText.data(),
                        nullptr};
        if (posix_spawn(&pid_, KIV_CRASH_WRITER, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    ~Writer()
    {
        kill();
        if (out_)
            std::fclose(out_);
    }

    bool started() const { return pid_ > 0 && out_; }

    // Blocks until the writer reports a round; -1 when it has stopped.
    long nextRound()
    {
        long round = -1;
        if (!out_ || std::fscanf(out_, "%ld", &round) != 1)
            return -1;
        last_ = round;
        return round;
    }

    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // The last round it reported, reading what it wrote before it died.
    long lastReported()
    {
        while (nextRound() >= 0) {
        }
        return last_;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    long last_ = -1;
};

struct Reopened {
    long defaultsRound = -1;
    long cacheRound = -1;
    long loginRound = -1;
    long tokenRound = -1;
};

long roundOf(const kit::Json& value)
{
    return value.is_object() && value.contains("round") && value["round"].is_number_integer()
               ? value["round"].get<long>()
               : -1;
}

// Reads the home as the application does at its next launch.
Reopened reopen(const std::string& home)
{
    kit::files::setHome(home);
    kit::UserDefaults::resetStandard();
    kit::store::ObjectCache::resetShared();
    KQUserManager::resetForTesting();
    Reopened r;
    r.defaultsRound = roundOf(kit::UserDefaults::standard().objectForKey("crashRound"));
    if (auto cached = kit::store::ObjectCache::shared().dataForKey("crashRound"))
        r.cacheRound = roundOf(kit::Json::parse(*cached, nullptr, false));
    if (auto user = KQUserManager::sharedInstance().loginUser()) {
        r.loginRound = std::atol(user->userId.c_str());
        if (user->token.starts_with("token-"))
            r.tokenRound = std::atol(user->token.c_str() + 6);
    }
    kit::store::ObjectCache::resetShared();
    return r;
}

} // namespace

TEST(CrashSafety, KilledWritersLeaveWholeFilesWithTheLastCompletedWrite)
{
    const std::string home = kiv_test::freshAppHome("crash").string();
    // A fixed seed: the same rounds are chosen on every run; where in a round the kill lands
    // still varies, and whatever it hits must leave whole files.
    std::mt19937 random(20240611);
    long first = 1;
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        Writer writer(home, first);
        ASSERT_TRUE(writer.started());
        const long target = first + long(random() % 6);
        long round = 0;
        while (round >= 0 && round < target)
            round = writer.nextRound();
        ASSERT_EQ(round, target) << "the writer stopped early";
        // On into the next round by a random amount of work, then the kill.
        volatile unsigned spin = 0;
        for (unsigned i = random() % 400000; i > 0; --i)
            spin = spin + 1;
        writer.kill();
        const long completed = writer.lastReported();
        ASSERT_GE(completed, target);

        EXPECT_FALSE(kit::files::exists(kit::files::join(home, "Library/Preferences/defaults.json.damaged")));
        // Whatever a write in flight left behind goes at the next start.
        kit::files::prepareHome();
        for (const auto& path : kit::files::enumerate(home, kit::files::Recursion::deep)) {
            auto slash = path.rfind('/');
            EXPECT_FALSE(
                kit::files::isAtomicWriteTemporaryName(slash == std::string::npos ? path : path.substr(slash + 1)))
                << path;
        }

        Reopened r = reopen(home);
        // Each store holds the last completed round, or the one in flight if its write was done.
        for (long value : {r.defaultsRound, r.cacheRound, r.loginRound, r.tokenRound}) {
            EXPECT_GE(value, completed);
            EXPECT_LE(value, completed + 1);
        }
        // The login record is written after the token, so it is never ahead of it.
        EXPECT_LE(r.loginRound, r.tokenRound);
        first = std::max({completed, r.defaultsRound, r.cacheRound, r.loginRound, r.tokenRound}) + 1;
    }
    kit::files::remove(home);
}
