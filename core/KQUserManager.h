#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUnionModel.h"
#include "api/users/ATUsersModel.h"
#include "core/KQUser.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/NotificationCenter.h"

// Posted (no object) when the member's session ends: a logout, or an expired login. Screens that
// wait for a request clear their busy state: the request client does not answer a request whose
// login expired.
inline constexpr const char* kNotificationSessionEnded = "kNotificationSessionEnded";

// Who is logged in. The login record lives under the user default "KQ_LOGIN_USERINFO" and the login
// token in the secure token store; the member's cached profile lives in the named cache record
// "ATUsersModelCache".
struct ATMyModel;

class KQUserManager final {
public:
    static KQUserManager& sharedInstance();

    // The logged-in member, or null. Any thread.
    std::shared_ptr<KQUser> loginUser();
    bool isLogin() { return loginUser() != nullptr; }
    // Forgets the member, the login record, the token, and the member's cached profile; then posts
    // kNotificationSessionEnded.
    void logout();
    // Runs `action` on the main thread each time the session ends, for as long as the token is kept:
    // a screen waiting on a request holds one and clears its busy state in `action`.
    [[nodiscard]] static kit::ObserverToken observeSessionEnd(std::function<void()> action);
    // The logged-in member's user id, or the empty text.
    std::string loginUserId();
    void saveUser(const ATUsersModel& profile, const std::string& token);

    // Refreshes the profile cache from /users/my (asynchronous; a refusal changes nothing, an answer
    // for a member no longer logged in is not stored, one older than a local write is asked again).
    // With `withUnionList` the bound accounts of the answer are stored too.
    void saveUserInfo(bool withUnionList = false);
    // Stores the parts of a /users/my answer (profile, totals, trends and, when `withUnionList`, the
    // bound accounts) when `askedFor` (a user id) is still the logged-in member; answers whether it
    // stored them.
    bool saveMyAnswer(const std::string& askedFor, const ATMyModel& answer, bool withUnionList);
    void saveATUsersUnionListForModel(const std::vector<ATUnionModel>& unionList);
    std::optional<std::vector<ATUnionModel>> getUsersUnionList();
    void saveUserInfoForModel(const ATUsersModel& profile);
    // The cached profile; without one, a model built from the login record.
    ATUsersModel getUserInfo();
    // Sets the coin balance of the cached profile in memory only (the record is not saved); the next
    // profile from the server replaces it. False when no profile is cached.
    bool setCachedAmount(int32_t amount);
    std::optional<ATMyTotalModel> getMyTotal();
    // The cached trends (a list of trend models), or nothing.
    std::optional<kit::Object> getMyTrends();

    std::shared_ptr<KQUser> user();
    void setUser(std::shared_ptr<KQUser> user);

    // The secure token store (a file only the user can read, under the app home).
    static std::optional<std::string> readToken();
    // Answers whether the store holds the token now.
    static bool writeToken(const std::string& token);
    static void removeToken();

    // Tests: forget the member in memory, as a new process would.
    static void resetForTesting();

private:
    KQUserManager() = default;
    std::mutex mutex_;
    std::shared_ptr<KQUser> user_;
};
