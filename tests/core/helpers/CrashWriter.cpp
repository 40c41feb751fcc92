// kiv-crash-writer HOME FIRST: writes, round after round from FIRST on, the user defaults, a record
// of the object cache and a login, each holding the round's number and some padding, into the app
// home HOME. After each round whose three writes have all returned it prints the round's number on
// a line of its own. It runs until it is killed (the crash-safety test kills it at random points),
// or stops by itself after 100000 rounds.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/users/ATUsersModel.h"
#include "core/KQUserManager.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/UserDefaults.h"
#include "kit/store/ObjectCache.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kiv-crash-writer HOME FIRST\n");
        return 2;
    }
    kit::files::setHome(argv[1]);
    const long first = std::atol(argv[2]);
    // Padding makes each write take long enough to be caught in the middle.
    const std::string padding(48 * 1024, 'k');
    for (long round = first; round < first + 100000; ++round) {
        kit::Json value = {{"round", round}, {"padding", padding}};
        kit::UserDefaults::standard().setObject(value, "crashRound");
        if (!kit::UserDefaults::standard().synchronize())
            return 1;
        if (!kit::store::ObjectCache::shared().setData("crashRound", kit::json::compact(value)))
            return 1;
        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(round);
        profile.userName = "round " + std::to_string(round);
        KQUserManager::sharedInstance().saveUser(profile, "token-" + std::to_string(round));
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
    return 0;
}
