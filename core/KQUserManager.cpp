/*
 * Keeps the logged-in member in memory, in a user-defaults record with the token apart in the
 * secure store, and in a cached profile record. loginUser fills the memory copy from the record on
 * first use, saveUser replaces both, and logout clears all of it before telling observers. A
 * profile refresh starts in saveUserInfo and reaches the cache through saveMyAnswer only if no
 * local profile write came in between and the same member is still logged in. mutex_ guards user_
 * and is not recursive, so loginUser must not be called while it is held.
 */
#include "core/KQUserManager.h"

#include <atomic>

#include "api/users/ATUsersMyFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/base/UserDefaults.h"
#include "kit/store/SecureStore.h"

namespace {

constexpr const char* kLoginRecordKey = "KQ_LOGIN_USERINFO";
constexpr const char* kProfileCache = "ATUsersModelCache";
// Keys inside the dictionary of the kProfileCache record, one for each part that is stored and
// read separately.
constexpr const char* kProfileKey = "ATUsersModelKey";
constexpr const char* kTotalKey = "ATUsersModelTotalKey";
constexpr const char* kTrendsKey = "ATUsersTrendsKey";
constexpr const char* kUnionListKey = "ATUsersUnionListKey";

// Local writes of the cached profile so far: each is a change the server accepted,
// written by the screen that made it. A /users/my answer asked before the latest of them may have
// been read on the server before that change, and must not undo it.
std::atomic<uint64_t> gLocalProfileWrites{0};

// The login token lives in the secure store under this key.
constexpr const char* kTokenKey = "KQLoginToken";

// Where earlier versions kept the token, in a file of its own.
std::string oldTokenPath()
{
    return kit::files::join(kit::files::home(), "Library/Preferences/KQLoginToken.secure");
}

// Accepts a field whichever scalar type it was stored as: the number 42 gives "42" and true gives
// "1". A missing key, a null, a list or a dictionary gives the empty text.
std::string textOf(const kit::Json& dict, const char* key)
{
    auto it = dict.find(key);
    if (it == dict.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_boolean())
        return it->get<bool>() ? "1" : "0";
    // Tested before the signed case, so a value above the int64_t maximum is read as uint64_t and
    // keeps its value.
    if (it->is_number_unsigned())
        return kit::unsignedText(it->get<uint64_t>());
    if (it->is_number_integer())
        return kit::integerText(it->get<int64_t>());
    if (it->is_number_float())
        return kit::doubleText(it->get<double>());
    return {};
}

} // namespace

KQUserManager& KQUserManager::sharedInstance()
{
    static KQUserManager instance;
    return instance;
}

void KQUserManager::resetForTesting()
{
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex_);
    shared.user_.reset();
}

std::optional<std::string> KQUserManager::readToken()
{
    auto& store = kit::store::SecureStore::shared();
    // An empty stored token counts as none, so the search goes on to the old file.
    if (auto token = store.get(kTokenKey); token && !token->empty())
        return token;
    // A token of an earlier version moves into the store; its file goes only once the store holds it.
    auto old = kit::files::read(oldTokenPath());
    if (!old || old->empty())
        return std::nullopt;
    // If the store refuses the token, the file stays and the token is still returned; the next
    // read tries the move again.
    if (store.set(kTokenKey, *old))
        kit::files::remove(oldTokenPath());
    return old;
}

bool KQUserManager::writeToken(const std::string& token)
{
    if (!kit::store::SecureStore::shared().set(kTokenKey, token)) {
        kit::log::warning("session: could not store the login token");
        return false;
    }
    // A file left behind would be found by readToken once the store no longer has a token.
    kit::files::remove(oldTokenPath());
    return true;
}

void KQUserManager::removeToken()
{
    // Both places must be cleared, because readToken falls back to the file and would bring the
    // token back.
    kit::store::SecureStore::shared().remove(kTokenKey);
    kit::files::remove(oldTokenPath());
}

std::shared_ptr<KQUser> KQUserManager::loginUser()
{
    // Held for the whole load, so two threads asking first share one KQUser and the token is moved
    // once. The token helpers called below do not take this mutex.
    std::lock_guard lock(mutex_);
    if (user_)
        return user_;
    auto& defaults = kit::UserDefaults::standard();
    kit::Json record = defaults.objectForKey(kLoginRecordKey);
    // Nobody is logged in. This result is not remembered, so each later call looks at the record
    // again.
    if (!record.is_object())
        return nullptr;
    auto user = std::make_shared<KQUser>();
    user->userId = textOf(record, "userId");
    user->userName = textOf(record, "userName");
    user->icon = textOf(record, "icon");
    user->idiograph = textOf(record, "idiograph");
    if (auto token = readToken()) {
        user->token = *token;
    } else if (auto it = record.find("token"); it != record.end() && it->is_string()) {
        // A record of the earlier form carried the token inside: move it to the secure store.
        // It leaves the record only once the store holds it: a failed write keeps the member logged in.
        user->token = it->get<std::string>();
        if (writeToken(user->token)) {
            record.erase("token");
            defaults.setObject(record, kLoginRecordKey);
            defaults.synchronize();
        }
    }
    user_ = user;
    return user_;
}

void KQUserManager::saveUser(const ATUsersModel& profile, const std::string& token)
{
    auto user = std::make_shared<KQUser>();
    user->userId = kit::integerText(profile.userId);
    user->userName = profile.userName;
    user->icon = profile.icon;
    user->idiograph = profile.idiograph;
    user->mobile = profile.mobile;
    user->token = token;
    user->vip = kit::integerText(profile.vip);
    // A failed write is only logged: the member is still logged in, with the token in memory.
    writeToken(token);
    // The token stays out of this record; loginUser joins the two again through readToken.
    kit::Json record = {{"userId", user->userId},       {"userName", user->userName}, {"icon", user->icon},
                        {"idiograph", user->idiograph}, {"mobile", user->mobile},     {"vip", user->vip}};
    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject(record, kLoginRecordKey);
    defaults.synchronize();
    // Taken only for the swap, after the record is written. Callers holding the earlier KQUser
    // keep that object unchanged.
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}

void KQUserManager::logout()
{
    {
        // The lock ends with this block, before the notification below: an observer that calls
        // loginUser would otherwise wait on a mutex its own thread holds.
        std::lock_guard lock(mutex_);
        user_.reset();
    }
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObjectForKey(kLoginRecordKey);
    removeToken();
    defaults.synchronize();
    // The next member must never see the previous member's profile.
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    record->modelDict().clear();
    record->save();
    // Comes last, so observers asking for the member find memory, record, token and cached profile
    // already cleared.
    kit::NotificationCenter::defaultCenter().post(kNotificationSessionEnded);
}

kit::ObserverToken KQUserManager::observeSessionEnd(std::function<void()> action)
{
    // Shared so that the block dispatched to the main thread has its own reference: the action
    // still exists when the block runs, even if the observer has been removed by then.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return kit::NotificationCenter::defaultCenter().addObserver(kNotificationSessionEnded,
                                                                [shared](const kit::Notification&) {
                                                                    if (kit::isMainThread())
                                                                        (*shared)();
                                                                    else
                                                                        kit::dispatch::main([shared] { (*shared)(); });
                                                                });
}

void KQUserManager::saveUserInfo(bool withUnionList)
{
    // The answer belongs to the member who asked: after a logout or a change of member it is dropped.
    // One asked before a local write of the cache may be older than that change: it is asked again,
    // and the newer answer is stored.
    const uint64_t writesWhenAsked = gLocalProfileWrites.load();
    // The user id and the write count are captured as they are when the request is made, to be
    // compared when the answer comes. If the count was 3 and a screen saves a profile meanwhile,
    // it is 4 on arrival and the answer is not stored.
    ATUsersMyFacade().myCompletion([askedFor = loginUserId(), writesWhenAsked,
                                    withUnionList](std::shared_ptr<ATUsersMyResult> result, std::optional<kit::Error>,
                                                   std::shared_ptr<const kit::Json>) {
        if (!result || result->status != 200)
            return;
        auto& users = KQUserManager::sharedInstance();
        if (gLocalProfileWrites.load() != writesWhenAsked) {
            // The new request takes a fresh count, so this repeats until no local write falls
            // between question and answer. The empty id is excluded because after a logout it
            // would equal the empty id of nobody.
            if (!askedFor.empty() && askedFor == users.loginUserId())
                users.saveUserInfo(withUnionList);
            return;
        }
        users.saveMyAnswer(askedFor, result->data, withUnionList);
    });
}

bool KQUserManager::saveMyAnswer(const std::string& askedFor, const ATMyModel& answer, bool withUnionList)
{
    // Checked again here because the method is public and may be called without saveUserInfo's
    // checks in front of it.
    if (askedFor.empty() || askedFor != loginUserId())
        return false;
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    record->modelDict()[kProfileKey] = kit::Object(answer.userInfo);
    record->modelDict()[kTotalKey] = kit::Object(answer.total);
    record->modelDict()[kTrendsKey] = kit::Object(answer.trends);
    // Without the flag, a list stored earlier stays as it was.
    if (withUnionList)
        record->modelDict()[kUnionListKey] = kit::Object(answer.unionList);
    record->save();
    return true;
}

std::string KQUserManager::loginUserId()
{
    auto user = loginUser();
    return user ? user->userId : std::string();
}

void KQUserManager::saveATUsersUnionListForModel(const std::vector<ATUnionModel>& unionList)
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    record->modelDict()[kUnionListKey] = kit::Object(unionList);
    record->save();
}

std::optional<std::vector<ATUnionModel>> KQUserManager::getUsersUnionList()
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    auto it = record->modelDict().find(kUnionListKey);
    // None means that no list is stored, which callers can tell from a stored list without
    // accounts.
    if (it == record->modelDict().end())
        return std::nullopt;
    return it->second.asListOf<ATUnionModel>();
}

void KQUserManager::saveUserInfoForModel(const ATUsersModel& profile)
{
    // Raised before the cache is touched, so an answer arriving during the write already sees a
    // changed count and is asked for again.
    ++gLocalProfileWrites;
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    record->modelDict()[kProfileKey] = kit::Object(profile);
    record->save();
}

ATUsersModel KQUserManager::getUserInfo()
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    // An entry that is missing or does not hold an ATUsersModel falls through to the login record,
    // which supplies only the id and name; with nobody logged in the model keeps its defaults.
    if (auto it = record->modelDict().find(kProfileKey); it != record->modelDict().end())
        if (auto profile = it->second.as<ATUsersModel>())
            return *profile;
    ATUsersModel model;
    if (auto user = loginUser()) {
        model.userId = kit::intValue(user->userId);
        model.userName = user->userName;
    }
    model.amount = 0;
    return model;
}

bool KQUserManager::setCachedAmount(int32_t amount)
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    auto it = record->modelDict().find(kProfileKey);
    if (it == record->modelDict().end())
        return false;
    auto profile = it->second.as<ATUsersModel>();
    if (!profile)
        return false;
    // A changed copy replaces the entry. gLocalProfileWrites is not raised, so an answer already
    // on its way may still overwrite this amount.
    ATUsersModel changed = *profile;
    changed.amount = amount;
    it->second = kit::Object(changed);
    return true;
}

std::optional<ATMyTotalModel> KQUserManager::getMyTotal()
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    auto it = record->modelDict().find(kTotalKey);
    if (it == record->modelDict().end())
        return std::nullopt;
    if (auto total = it->second.as<ATMyTotalModel>())
        return *total;
    return std::nullopt;
}

std::optional<kit::Object> KQUserManager::getMyTrends()
{
    auto record = RZAutoCodingWarp::readFromFileName(kProfileCache);
    auto it = record->modelDict().find(kTrendsKey);
    // A nil entry counts as missing, so a returned object is never nil.
    if (it == record->modelDict().end() || it->second.isNil())
        return std::nullopt;
    return it->second;
}

std::shared_ptr<KQUser> KQUserManager::user()
{
    // Gives only what is in memory and does not load the record: null here does not prove that
    // nobody is logged in, as loginUser may still find a record.
    std::lock_guard lock(mutex_);
    return user_;
}

void KQUserManager::setUser(std::shared_ptr<KQUser> user)
{
    // Changes memory only, not the record or the token. After setting null, the next loginUser
    // builds the member from the record again, if there is one.
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}
