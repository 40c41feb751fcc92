#include "tests/support/MonitorQueues.h"
#include "tests/core/CoreFixture.h"

#include <malloc.h>
#include <sys/stat.h>

#include <functional>
#include <future>
#include <utility>

#include "api/client/ATInitModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/ATTransport.h"
#include "api/users/ATMyModel.h"
#include "core/TQRpcClient.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/RZSettingModel.h"
#include "core/XQAnalytics.h"
#include "core/XQTagImageModel.h"
#include "core/KQUtilImageProcessing.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/store/ObjectCache.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/store/SecureStore.h"
#include "kit/base/Json.h"
#include "kit/base/Reflection.h"
#include "kit/net/HttpSession.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

// Under AddressSanitizer the allocator is the sanitizer's, which counts what it hands out itself.
#if defined(__SANITIZE_ADDRESS__)
#define KIV_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KIV_TEST_ADDRESS_SANITIZER
#define KIV_TEST_ADDRESS_SANITIZER 0
#endif
#if KIV_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using NamedCaches = CoreTest;
using Session = CoreTest;
using Configuration = CoreTest;
using Monitor = CoreTest;
using Utilities = CoreTest;

ATInitModel sampleConfiguration()
{
    auto json = kit::json::parse(
        R"({"serverUrl":"https://a.example","newsTitle":[{"newsTitleId":3,"newsTitleName":"球鞋"}],
        "appStoreVerify":1,"sellStartTime":201812,"sellEndTime":201501,"iosVersion":"2.10","accuse":[{"accuseId":1,"title":"广告"}],
        "bootAnimation":"http://127.0.0.1:9/boot.png","mainType":2,"needForceUpdate":1,"forceUpdateDesc":"请更新\n新版本",
        "pay":[{"payId":1,"productId":"coin6","money":6,"amount":60,"presented":0,"info":"六元"}],
        "customerUserInfo":{"userId":5,"userName":"客服","group":[{"groupsId":1,"logo":"l"}]},"isGuestFormat":1})");
    return kit::reflect::decode<ATInitModel>(*json);
}

TEST_F(NamedCaches, EveryKindRoundTripsThroughTheDisk)
{
    auto record = RZAutoCodingWarp::readFromFileName("roundTrip");
    ATMyModel my = kit::reflect::decode<ATMyModel>(*kit::json::parse(
        R"({"userInfo":{"userId":1,"userName":"a","group":[{"groupsId":2}]},"total":{"fansNum":3},
            "unionList":[{"unionId":4,"type":"qq"}],"trends":[{"trendId":9,"content":"新鞋","images":[{"url":"u"}]}]})"));
    ATInitModel config = sampleConfiguration();
    record->modelArray() = {kit::Object(my), kit::Object("text"), kit::Object(kit::Json(42))};
    record->modelSubArray() = {kit::Object(std::vector<ATInitModel>{config, config})};
    record->modelDict()["config"] = kit::Object(config);
    record->modelDict()["raw"] = kit::Object(*kit::json::parse(R"({"a":[1,null]})"));
    record->save();
    RZAutoCodingWarp::dropMemoryTier();

    auto back = RZAutoCodingWarp::readFromFileName("roundTrip");
    ASSERT_NE(back, record);
    ASSERT_EQ(back->modelArray().size(), 3u);
    ASSERT_TRUE(back->modelArray()[0].as<ATMyModel>());
    EXPECT_TRUE(kit::reflect::equal(*back->modelArray()[0].as<ATMyModel>(), my));
    EXPECT_EQ(*back->modelArray()[1].json(), "text");
    EXPECT_EQ(*back->modelArray()[2].json(), 42);
    auto list = back->modelSubArray().at(0).asListOf<ATInitModel>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE(kit::reflect::equal((*list)[1], config));
    EXPECT_TRUE(kit::reflect::equal(*back->modelDict()["config"].as<ATInitModel>(), config));
    EXPECT_EQ(*back->modelDict()["raw"].json(), *kit::json::parse(R"({"a":[1,null]})"));
}

TEST_F(NamedCaches, RecordRules)
{
    auto fresh = RZAutoCodingWarp::readFromFileName("fresh");
    EXPECT_TRUE(fresh->modelDict().empty());
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_FALSE(kit::files::exists(RZAutoCodingWarp::cacheDirectory() + "/" + kit::md5Hex("fresh") + ".warp"));

    auto a = RZAutoCodingWarp::readFromFileName("a");
    EXPECT_NE(RZAutoCodingWarp::readFromFileName("a"), a) << "not stored yet: each read is a new record";
    a->resetModelObject(kit::Object());
    EXPECT_TRUE(a->modelArray().empty());
    a->resetModelArray({kit::Object("x")});
    EXPECT_EQ(RZAutoCodingWarp::readFromFileName("a"), a) << "readers share the instance in memory";
    a->saveAsFileName("b");
    EXPECT_EQ(a->specialFileName(), "a");
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_EQ(*RZAutoCodingWarp::readFromFileName("b")->modelArray().at(0).json(), "x");

    // A damaged record reads as an empty record.
    kit::store::ObjectCache::shared().setData("a", "{garbage");
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName("a")->modelArray().empty());

    RZAutoCodingWarp::clearAllCache();
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName("b")->modelArray().empty());
    EXPECT_TRUE(XQCache::sharedInstance().objectForKey("b").isNil());
}

TEST_F(NamedCaches, RecordsLiveInTheObjectCacheAndOldFilesStayReadable)
{
    auto record = RZAutoCodingWarp::readFromFileName("stored");
    record->resetModelArray({kit::Object("kept")});
    EXPECT_TRUE(kit::store::ObjectCache::shared().containsObjectForKey("stored"));
    EXPECT_FALSE(kit::files::exists(RZAutoCodingWarp::cacheDirectory() + "/" + kit::md5Hex("stored") + ".warp"));

    // A record written as a file of its own by an earlier version is read and moved over.
    auto old = RZAutoCodingWarp::initWithSpecialName("older");
    old->modelDict()["config"] = kit::Object(sampleConfiguration());
    const std::string oldPath = RZAutoCodingWarp::cacheDirectory() + "/" + kit::md5Hex("older") + ".warp";
    ASSERT_TRUE(kit::files::makeFolders(RZAutoCodingWarp::cacheDirectory()));
    ASSERT_TRUE(kit::files::writeAtomically(oldPath, kit::json::compact(old->archive())));
    RZAutoCodingWarp::dropMemoryTier();
    auto read = RZAutoCodingWarp::readFromFileName("older");
    ASSERT_TRUE(read->modelDict()["config"].as<ATInitModel>());
    EXPECT_TRUE(kit::reflect::equal(*read->modelDict()["config"].as<ATInitModel>(), sampleConfiguration()));
    EXPECT_FALSE(kit::files::exists(oldPath));
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_FALSE(RZAutoCodingWarp::readFromFileName("older")->modelDict().empty()) << "now from the object cache";

    RZAutoCodingWarp::clearAllCache();
    EXPECT_FALSE(kit::store::ObjectCache::shared().containsObjectForKey("stored"));
    EXPECT_FALSE(kit::store::ObjectCache::shared().containsObjectForKey("older"));
}

namespace {

// Holds the records' background saves until released: the queue runs one save at a time, in order,
// so whatever is asked for after the hold waits behind it.
class HeldSaves {
public:
    HeldSaves()
    {
        RZAutoCodingWarp::backgroundSaves().async([held = release_.get_future().share()] { held.wait(); });
    }
    ~HeldSaves() { release(); }
    void release()
    {
        if (released_)
            return;
        released_ = true;
        release_.set_value();
        kit::dispatch::drainBackground();
    }

private:
    std::promise<void> release_;
    bool released_ = false;
};

// The archive of `name` in the disk tier, as text; empty when none.
std::string storedText(const std::string& name)
{
    return kit::store::ObjectCache::shared().dataForKey(name).value_or("");
}

std::string firstText(const std::string& name)
{
    auto record = RZAutoCodingWarp::readFromFileName(name);
    if (record->modelArray().empty() || !record->modelArray()[0].json())
        return {};
    return record->modelArray()[0].json()->get<std::string>();
}

} // namespace

// A record saved in the background is the memory tier's at once and reaches the disk tier only
// from the background queue: while the queue is held nothing is written (so nothing on the caller's
// thread), a memory warning's forgetting keeps the record in memory, and once written it reads back
// from the disk alone. Saves land in the order asked for: a later save, in the background or in
// place, is never overwritten by an earlier one; a save asked for before the cache was cleared
// writes nothing.
TEST_F(NamedCaches, BackgroundSavesWriteOffTheCallersThreadInTheOrderAsked)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> saves; // the text saved, and whether in the background
        bool clearBeforeWritten;
        const char* onDisk; // after the queue ran; "" for nothing
    };
    const std::vector<Case> cases = {
        {"one in the background", {{"one", true}}, false, "one"},
        {"two in the background", {{"first", true}, {"second", true}}, false, "second"},
        {"in the background, then in place", {{"queued", true}, {"in place", false}}, false, "in place"},
        {"in place, then in the background", {{"in place", false}, {"queued", true}}, false, "queued"},
        {"cleared before written", {{"lost", true}}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("background-") + c.name;
        auto record = RZAutoCodingWarp::readFromFileName(name);
        {
            HeldSaves held;
            bool anyInPlace = false;
            for (const auto& [text, inBackground] : c.saves) {
                record->setModelArray({kit::Object(text)});
                if (inBackground) {
                    record->saveInBackground();
                } else {
                    record->save();
                    anyInPlace = true;
                }
            }
            if (!anyInPlace)
                EXPECT_EQ(storedText(name), "") << "written while the queue is held";
            EXPECT_EQ(RZAutoCodingWarp::readFromFileName(name), record) << "the memory tier's at once";
            std::weak_ptr<RZAutoCodingWarp> weak = record;
            RZAutoCodingWarp::forgetUnheld(name);
            record.reset();
            RZAutoCodingWarp::forgetUnheld(name);
            EXPECT_FALSE(weak.expired()) << "kept in memory until written";
            record = weak.lock();
            if (c.clearBeforeWritten)
                RZAutoCodingWarp::clearAllCache();
        }
        RZAutoCodingWarp::dropMemoryTier();
        EXPECT_EQ(firstText(name), c.onDisk);
        record.reset();
    }
}

namespace {

// The bytes the allocator hands out now, all threads together.
size_t allocatedBytes()
{
#if KIV_TEST_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace

// A background save writes the record as it was when the save was asked for, byte for byte what a
// save in place writes then, whatever the record is given before the write: a value replaced, a
// list changed in place, an element added. The caller's thread copies none of the values for it
// (a 16 MB text among them): the save shares them, and a list changed afterwards is copied then.
TEST_F(NamedCaches, ABackgroundSaveWritesTheRecordAsItWasWhenAsked)
{
    const std::string name = "asked";
    auto record = RZAutoCodingWarp::readFromFileName(name);
    const std::string large(16 << 20, 'g');
    record->modelDict()["large"] = kit::Object(large);
    record->modelDict()["list"] = kit::Object(std::vector<kit::Object>{kit::Object("a"), kit::Object(kit::Json(1))});
    record->modelArray() = {kit::Object(sampleConfiguration()), kit::Object("first")};
    const std::string asked = kit::json::compact(record->archive());
    const std::vector<kit::Object>* list = record->modelDict()["list"].list();
    {
        HeldSaves held;
        const size_t before = allocatedBytes();
        record->saveInBackground();
        EXPECT_LT(allocatedBytes(), before + large.size() / 2) << "the large text was copied for the save";
        EXPECT_EQ(storedText(name), "");

        record->modelDict()["large"] = kit::Object("replaced");
        auto* changed = record->modelDict()["list"].mutableList();
        ASSERT_TRUE(changed);
        EXPECT_NE(changed, list) << "the save shares the list: changing it copies it now";
        changed->push_back(kit::Object("added to the list"));
        record->modelArray().push_back(kit::Object("added"));
    }
    EXPECT_EQ(storedText(name), asked);

    // Unshared again once written: a change in place needs no copy and the next save writes it.
    list = record->modelDict()["list"].list();
    EXPECT_EQ(record->modelDict()["list"].mutableList(), list);
    record->saveInBackground();
    kit::dispatch::drainBackground();
    record->save();
    const std::string inPlace = storedText(name);
    EXPECT_NE(inPlace, asked);
    record->saveInBackground();
    kit::dispatch::drainBackground();
    EXPECT_EQ(storedText(name), inPlace) << "the same bytes as a save in place";
}

TEST_F(Session, SaveRestartAndLogout)
{
    auto& users = KQUserManager::sharedInstance();
    EXPECT_FALSE(users.isLogin());
    ATUsersModel profile;
    profile.userId = 42;
    profile.userName = "潮流";
    profile.icon = "http://i";
    profile.idiograph = "sig";
    profile.mobile = "13800000000";
    profile.vip = 1;
    users.saveUser(profile, "secret-token");
    users.saveUserInfoForModel(profile);
    KQUserManager::resetForTesting(); // a restart
    RZAutoCodingWarp::dropMemoryTier();
    auto user = users.loginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "42");
    EXPECT_EQ(user->userName, "潮流");
    EXPECT_EQ(user->token, "secret-token");
    EXPECT_EQ(user->mobile, "");
    EXPECT_EQ(user->vip, "");
    // The token is kept apart from the login record, in a file only the user can read.
    EXPECT_FALSE(kit::UserDefaults::standard().objectForKey("KQ_LOGIN_USERINFO").contains("token"));
    EXPECT_EQ(users.getUserInfo().userName, "潮流");

    users.logout();
    EXPECT_FALSE(users.isLogin());
    EXPECT_FALSE(KQUserManager::readToken());
    // The next member never sees the previous member's profile.
    EXPECT_EQ(users.getUserInfo().userId, 0);
}

TEST_F(Session, EarlierRecordFormMovesTheTokenAway)
{
    kit::UserDefaults::standard().setObject({{"userId", 7}, {"userName", "n"}, {"token", "old-token"}},
                                            "KQ_LOGIN_USERINFO");
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "7");
    EXPECT_EQ(user->token, "old-token");
    EXPECT_EQ(KQUserManager::readToken(), "old-token");
    EXPECT_FALSE(kit::UserDefaults::standard().objectForKey("KQ_LOGIN_USERINFO").contains("token"));
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().userId, 7);
}

// A token file of an earlier version moves into the secure store (0600, in a 0700 folder) and is
// removed only once the store holds it; the member stays logged in.
TEST_F(Session, EarlierTokenFileMovesIntoTheSecureStore)
{
    const std::string old = kit::files::join(kit::files::preferencesFolder(), "KQLoginToken.secure");
    ASSERT_TRUE(kit::files::writeAtomically(old, "file-token"));
    kit::UserDefaults::standard().setObject({{"userId", 9}, {"userName", "n"}}, "KQ_LOGIN_USERINFO");
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "file-token");
    EXPECT_FALSE(kit::files::exists(old));
    EXPECT_EQ(kit::store::SecureStore::shared().get("KQLoginToken"), "file-token");
    struct stat info {};
    ASSERT_EQ(::stat(kit::store::SecureStore::shared().path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    KQUserManager::resetForTesting();
    EXPECT_EQ(KQUserManager::sharedInstance().loginUser()->token, "file-token");
}

// A store that cannot be written (its folder's place is taken by a file): the token of a login
// record of the earlier form stays in the record, so the member stays logged in at the next start.
TEST_F(Session, AFailedMoveOfTheEarlierTokenLosesNothing)
{
    const std::string folder = kit::files::join(kit::files::libraryFolder(), "Secure");
    ASSERT_TRUE(kit::files::makeFolders(kit::files::libraryFolder()));
    ASSERT_TRUE(kit::files::writeAtomically(folder, "not a folder"));
    kit::UserDefaults::standard().setObject({{"userId", 7}, {"userName", "n"}, {"token", "old-token"}},
                                            "KQ_LOGIN_USERINFO");
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "old-token");
    EXPECT_FALSE(kit::store::SecureStore::shared().get("KQLoginToken"));
    EXPECT_EQ(kit::UserDefaults::standard().objectForKey("KQ_LOGIN_USERINFO").value("token", ""), "old-token");

    // The store works again: the next start moves the token and the record lets it go.
    ASSERT_TRUE(kit::files::remove(folder));
    KQUserManager::resetForTesting();
    EXPECT_EQ(KQUserManager::sharedInstance().loginUser()->token, "old-token");
    EXPECT_EQ(kit::store::SecureStore::shared().get("KQLoginToken"), "old-token");
    EXPECT_FALSE(kit::UserDefaults::standard().objectForKey("KQ_LOGIN_USERINFO").contains("token"));
}

namespace {
// Forwards to the request client and counts the answers whose completion has run. With `holdNext`
// set, the next answer is kept in `held` (run it to hand the answer over) instead of being handed on.
class CountingTransport final : public ATTransport {
public:
    explicit CountingTransport(std::shared_ptr<ATTransport> inner) : inner_(std::move(inner)) {}
    void send(Method method, const std::string& path, kit::Json params, const std::string& resultClass,
              Completion completion) override
    {
        bool hold = std::exchange(holdNext, false);
        inner_->send(method, path, std::move(params), resultClass,
                     [completion, count = answered, hold, held = held](
                         kit::Object result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json) {
                         auto handOver = [completion, count, result = std::move(result), error = std::move(error),
                                          json = std::move(json)]() mutable {
                             if (completion)
                                 completion(std::move(result), std::move(error), std::move(json));
                             ++*count;
                         };
                         if (hold)
                             *held = std::move(handOver);
                         else
                             handOver();
                     });
    }
    std::shared_ptr<int> answered = std::make_shared<int>(0);
    bool holdNext = false;
    std::shared_ptr<std::function<void()>> held = std::make_shared<std::function<void()>>();

private:
    std::shared_ptr<ATTransport> inner_;
};
} // namespace

// A /users/my answer (profile with its coins, counters, trends) belongs to the member who asked:
// after a logout or a change of member it is not written into the profile cache.
TEST_F(Session, AProfileAnswerIsStoredOnlyForTheMemberWhoAskedForIt)
{
    auto& store = sandbox().server().store();
    const std::string tokenA = store.createSession(10001);
    const std::string tokenB = store.createSession(10002);
    TQRpcClient::installTransport();
    auto original = ATTransport::installed();
    auto counting = std::make_shared<CountingTransport>(original);
    ATTransport::install(counting);
    auto& users = KQUserManager::sharedInstance();
    ATUsersModel a;
    a.userId = 10001;
    ATUsersModel b;
    b.userId = 10002;
    struct Case {
        const char* name;
        std::function<void()> afterAsking;
        int32_t cachedUserId; // the profile the cache answers afterwards
        bool stored;
    };
    const std::vector<Case> cases = {
        {"the same member", [] {}, 10001, true},
        {"logged out", [&] { users.logout(); }, 0, false},
        {"another member",
         [&] {
             users.logout();
             users.saveUser(b, tokenB);
         },
         10002, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        users.logout();
        users.saveUser(a, tokenA);
        *counting->answered = 0;
        users.saveUserInfo();
        c.afterAsking();
        ASSERT_TRUE(waitFor([&] { return *counting->answered == 1; }));
        EXPECT_EQ(users.getMyTotal().has_value(), c.stored);
        EXPECT_EQ(users.getUserInfo().userId, c.cachedUserId);
        EXPECT_EQ(users.getUserInfo().userName.empty(), !c.stored);
    }
    ATTransport::install(original);
}

// The toasts kept for tests are bounded: a long-running program does not grow with each one.
TEST_F(Session, OnlyTheLatestToastsAreKept)
{
    for (int i = 0; i < 200; ++i)
        KQUtil::showText("提示" + std::to_string(i), nullptr);
    auto toasts = KQUtil::recentToasts();
    ASSERT_EQ(toasts.size(), KQUtil::kRecentToastLimit);
    EXPECT_EQ(toasts.front(), "提示" + std::to_string(200 - KQUtil::kRecentToastLimit));
    EXPECT_EQ(toasts.back(), "提示199");
}

// A toast never shows empty: an answer that brought no message shows the generic failure text.
TEST_F(Session, EmptyToastsShowTheGenericFailureText)
{
    for (const std::string text : {"", " ", "\n"})
        KQUtil::showText(text, nullptr);
    KQUtil::showText("服务器维护中", nullptr);
    EXPECT_EQ(KQUtil::recentToasts(), (std::vector<std::string>{"请求失败", "请求失败", "请求失败", "服务器维护中"}));
}

// A /users/my answer read on the server before a change the member made (the editor wrote the
// accepted change into the cache meanwhile) comes last: it does not undo the change, the profile is
// asked for again and the newer answer is stored.
TEST_F(Session, AProfileAnswerOlderThanALocalChangeDoesNotUndoIt)
{
    auto& store = sandbox().server().store();
    const std::string token = store.createSession(10001);
    TQRpcClient::installTransport();
    auto original = ATTransport::installed();
    auto counting = std::make_shared<CountingTransport>(original);
    ATTransport::install(counting);
    auto& users = KQUserManager::sharedInstance();
    ATUsersModel member;
    member.userId = 10001;
    users.saveUser(member, token);

    // The editors' refresh, and the launch's after a new version (which stores the bound accounts too).
    for (auto [withUnionList, newMobile] :
         {std::pair<bool, std::string>{false, "13600136000"}, std::pair<bool, std::string>{true, "13700137000"}}) {
        SCOPED_TRACE(withUnionList ? "with the bound accounts" : "profile only");
        const int answeredBefore = *counting->answered;
        counting->holdNext = true;
        users.saveUserInfo(withUnionList);
        ASSERT_TRUE(waitFor([&] { return static_cast<bool>(*counting->held); }));
        // The server accepts a new number and the editor writes it into the cache.
        ASSERT_TRUE(sandbox::community::changeById(store, "members", "members", "userId", 10001,
                                                   [&, mobile = newMobile](kit::Json& m) { m["mobile"] = mobile; }));
        ATUsersModel changed = users.getUserInfo();
        changed.mobile = newMobile;
        users.saveUserInfoForModel(changed);

        auto stale = std::exchange(*counting->held, nullptr);
        stale();
        ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/users/my") == 0; }));
        EXPECT_EQ(*counting->answered - answeredBefore, 2);
        EXPECT_EQ(users.getUserInfo().mobile, newMobile);
        EXPECT_FALSE(users.getUserInfo().userName.empty()); // the server's copy, not the login record's
        if (withUnionList)
            EXPECT_TRUE(users.getUsersUnionList().has_value());
    }
    ATTransport::install(original);
}

TEST_F(Session, ProfileRefreshFromTheSandbox)
{
    auto& server = sandbox().server();
    (void)server;
    std::string token = sandbox().server().store().createSession(10001);
    ATUsersModel profile;
    profile.userId = 10001;
    KQUserManager::sharedInstance().saveUser(profile, token);
    KQUserManager::sharedInstance().saveUserInfo();
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().getMyTotal().has_value(); }));
    EXPECT_FALSE(KQUserManager::sharedInstance().getUserInfo().userName.empty());
    EXPECT_TRUE(KQUserManager::sharedInstance().getMyTrends().has_value());
}

// A configuration naming a boot picture that is not on disk downloads it into the image cache's disk
// tier under its address, where the next start finds it for the launch screen; a one-character text
// does not.
TEST_F(Configuration, TheBootPictureIsDownloadedIntoTheImageCache)
{
    kit::net::ImageLoader::resetShared();
    const std::string folder = kit::files::join(sandbox().storageFolder(), "samples");
    ASSERT_TRUE(kit::files::makeFolders(folder));
    auto picture = KQUtil::createImageWithColor(kit::Color::fromRGB255(200, 40, 40), {8, 8});
    ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(folder, "boot.png"), picture->pngData()));
    const std::string url = sandbox().baseUrl() + "/storage/samples/boot.png";
    auto& cache = kit::net::ImageLoader::shared().imageCache();

    auto config = std::make_shared<ATInitModel>();
    config->bootAnimation = "x";
    XQDefaultModel::sharedInstance().setIniModel(config);
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), 0u);

    config->bootAnimation = url;
    ASSERT_FALSE(cache.diskImageExists(url));
    XQDefaultModel::sharedInstance().setIniModel(config);
    ASSERT_TRUE(waitFor([&] { return cache.diskImageExists(url); }));
    EXPECT_EQ(XQDefaultModel::sharedInstance().bootAnimation(), url);
    EXPECT_FALSE(cache.imageFromMemory(url)) << "not shown in this run: kept out of the memory tier";
    // On disk already: no second download.
    XQDefaultModel::sharedInstance().setIniModel(config);
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), 1u);
    kit::net::ImageLoader::resetShared();
}

TEST_F(Configuration, HolderAnswersAndSurvivesARestart)
{
    auto& holder = XQDefaultModel::sharedInstance();
    EXPECT_FALSE(holder.iniModel());
    EXPECT_EQ(holder.appStoreVerify(), 1);
    EXPECT_EQ(holder.sellStartYear(), 2015);
    EXPECT_EQ(holder.sellEndMonth(), 12);
    holder.setIniModel(std::make_shared<ATInitModel>(sampleConfiguration()));
    RZAutoCodingWarp::dropMemoryTier();
    XQDefaultModel::resetForTesting();
    auto config = holder.iniModel();
    ASSERT_TRUE(config);
    EXPECT_TRUE(kit::reflect::equal(*config, sampleConfiguration()));
    EXPECT_EQ(holder.appStoreVerify(), 0);
    EXPECT_EQ(holder.sellStartYear(), 2018);
    EXPECT_EQ(holder.sellStartMonth(), 12);
    EXPECT_EQ(holder.sellEndYear(), 2015);
    EXPECT_EQ(holder.sellEndMonth(), 1);
    EXPECT_TRUE(holder.isGuestFormat());
    EXPECT_EQ(holder.rechargeService()->userName, "客服");
    EXPECT_EQ(XQServerUrl::sharedInstance().serverUrl(), "https://a.example");
    XQServerUrl::sharedInstance().updateEnvironmentUrl("https://stored.example");
    EXPECT_EQ(XQServerUrl::sharedInstance().serverUrl(), "https://stored.example");
    XQServerUrl::sharedInstance().updateEnvironmentUrl("https://later.example");
    EXPECT_EQ(XQServerUrl::sharedInstance().serverUrl(), "https://stored.example") << "copied into memory";
    holder.setIniModel(nullptr);
    EXPECT_FALSE(holder.iniModel());
}

TEST_F(Utilities, VersionsCompareByComponent)
{
    EXPECT_GT(KQUtil::compareVersions("2.10", "2.9"), 0);
    EXPECT_EQ(KQUtil::compareVersions("2.1", "2.1.0"), 0);
    EXPECT_LT(KQUtil::compareVersions("2.1", "2.2"), 0);
    EXPECT_TRUE(KQUtil::isLatestVersion()) << "no configuration: the running version is the newest";
    EXPECT_TRUE(KQUtil::isFirstLoadForKey(std::string("hint")));
    EXPECT_FALSE(KQUtil::isFirstLoadForKey(std::string("hint")));
    KQUtil::removeFirstLoadForKey("hint");
    EXPECT_TRUE(KQUtil::isFirstLoadForKey(std::string("hint")));
    EXPECT_FALSE(KQUtil::isFirstLoadForKey(std::nullopt));
}

TEST_F(Utilities, FolderSizesAndCleanUp)
{
    std::string folder = kit::files::join(kit::files::documentsFolder(), "sizes");
    kit::files::writeAtomically(folder + "/a", std::string(524288, 'a'));
    kit::files::writeAtomically(folder + "/b", std::string(524288, 'c'));
    EXPECT_FLOAT_EQ(KQUtil::folderSizeAtPath(folder), 1.0f);
    EXPECT_EQ(KQUtil::folderSizeAtPath(folder + "/missing"), 0.0f);
    std::string direct = KQUtil::imageCachePath() + "/old3";
    std::string deflt = KQUtil::imageCachePathDefault() + "/old3";
    std::string direct8 = KQUtil::imageCachePath() + "/old8";
    std::string deflt8 = KQUtil::imageCachePathDefault() + "/old8";
    for (const auto& p : {direct, deflt, direct8, deflt8})
        kit::files::writeAtomically(p, "x");
    double now = kit::Clock::now();
    kit::files::setModificationDate(direct, now - 3 * 86400);
    kit::files::setModificationDate(deflt, now - 3 * 86400);
    kit::files::setModificationDate(direct8, now - 8 * 86400);
    kit::files::setModificationDate(deflt8, now - 8 * 86400);
    KQUtil::deleteImageCacheSevenDayFiles();
    EXPECT_FALSE(kit::files::exists(direct));
    EXPECT_TRUE(kit::files::exists(deflt));
    EXPECT_FALSE(kit::files::exists(direct8));
    EXPECT_FALSE(kit::files::exists(deflt8));
}

TEST_F(Utilities, DictionaryReaders)
{
    auto d = *kit::json::parse(R"({"n":12,"t":true,"l":[1],"s":"42abc","x":"x","e":"","z":null})");
    EXPECT_EQ(KQUtil::getStringElementForKey("n", d), "12");
    EXPECT_EQ(KQUtil::getStringElementForKey("t", d), "1");
    EXPECT_EQ(KQUtil::getStringElementForKey("l", d), "");
    EXPECT_EQ(KQUtil::getStringElementForKey("n", kit::Json::array()), "");
    EXPECT_FALSE(KQUtil::getElementForKey("e", d));
    EXPECT_FALSE(KQUtil::getElementForKey("z", d));
    EXPECT_EQ(KQUtil::getIntElementForKey("s", d), 42);
    EXPECT_EQ(KQUtil::getIntElementForKey("x", d), 0);
    EXPECT_TRUE(KQUtil::getBoolForKey("z", d));
    EXPECT_FALSE(KQUtil::getBoolForKey("missing", d));
    EXPECT_EQ(KQUtil::parseStringToJson("5"), kit::Json(5));
    EXPECT_FALSE(KQUtil::parseStringToJson("{"));
    EXPECT_TRUE(KQUtil::isValidateEmail("a.b@kiv.cn"));
    EXPECT_FALSE(KQUtil::isValidateEmail("a@b.c"));
    EXPECT_FALSE(KQUtil::isValidateEmail("a@b.abcdef"));
    EXPECT_TRUE(KQUtil::isValidateMobile("abcdefghijk"));
    EXPECT_TRUE(KQUtil::stringContainsEmoji("hi ☺"));
    EXPECT_TRUE(KQUtil::stringContainsEmoji("©"));
    EXPECT_FALSE(KQUtil::stringContainsEmoji("球鞋潮流"));
}

TEST_F(Utilities, PicturesAndGoodsJson)
{
    auto picture = std::make_shared<XQTagImageModel>();
    picture->imageUrl = "http://q/p.png";
    ATTagModel tag;
    tag.tagName = "Nike";
    tag.x = 0.3;
    tag.y = 0.5;
    tag.direction = 1;
    picture->tagModelArray = {tag, tag};
    picture->selectedArea = {10.5f, 20, 300, 300.7f};
    auto bare = std::make_shared<XQTagImageModel>();
    auto plain = *kit::json::parse(KQUtil::transitionImageModelJSON({picture, bare}));
    EXPECT_EQ(plain[0]["url"], "http://q/p.png");
    EXPECT_EQ(plain[0]["tagList"].size(), 2u);
    EXPECT_EQ(plain[0]["tagList"][0], (kit::Json{{"tagName", "Nike"}, {"x", 0.3}, {"y", 0.5}, {"direction", 1}}));
    EXPECT_FALSE(plain[1].contains("url"));
    EXPECT_EQ(plain[1]["tagList"], kit::Json::array());
    auto cropped = *kit::json::parse(KQUtil::transitionImageModelSelectAreaJSON({picture}));
    EXPECT_EQ(cropped[0]["url"], "http://q/p.png?imageMogr2/crop/!600x601a21a40");
    EXPECT_EQ(KQUtil::transitionImageModelJSON({}), "[]");

    ATGoodsModel goods;
    goods.brandName = "Nike";
    goods.title = "Nike Air Max";
    goods.userPrice = "1299.00";
    EXPECT_EQ(KQUtil::transitionGoodsModelJSON({goods}),
              R"([{"goodsTitle":"Nike Air Max","brandName":"Nike","userPrice":"1299.00"}])");
    EXPECT_EQ(KQUtil::goodsNameFromModel(goods), "Nike  Air Max");
    goods.title = "nike air";
    EXPECT_EQ(KQUtil::goodsNameFromModel(goods), "Nike nike air");
    goods.title = "Nike";
    EXPECT_EQ(KQUtil::goodsNameFromModel(goods), "Nike");
    ATGoodsModel none;
    EXPECT_EQ(KQUtil::goodsNameFromModel(none), " ");
}

TEST_F(Monitor, RecordsTextAndQueues)
{
    EXPECT_EQ(XQAnalytics::recordText("tabBar", {{"version_1", "trend"}}), "tabBar_version_1_trend");
    EXPECT_EQ(XQAnalytics::recordText("e", {{"a", "x"}, {"b", "y"}}), "e_a_xb_y");
    EXPECT_EQ(XQAnalytics::recordText("e", kit::Json::object()), "e_");
    TQMonitorPointManager::sharedInstance(); // the first call records the start
    kit::dispatch::drainBackground();
    auto terminate = kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::terminate);
    ASSERT_FALSE(terminate.empty());
    EXPECT_EQ(terminate[0]["tag"], 1011);
    EXPECT_EQ(terminate[0]["action"], "firstTime");
    XQAnalytics::recordEvent("e", kit::Json::object());
    XQAnalytics::recordEventValue("v", "x");
    kit::dispatch::drainBackground();
    auto events = kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::event);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].contains("body"));
    EXPECT_EQ(events[1]["body"], (kit::Json{{"version_2", "x"}}));
    // A new process: the queues come back from disk and the start record has no "action".
    TQMonitorPointManager::resetForTesting();
    TQMonitorPointManager::sharedInstance();
    kit::dispatch::drainBackground();
    auto reloaded = kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::terminate);
    ASSERT_GE(reloaded.size(), 2u);
    EXPECT_FALSE(reloaded.back().contains("action"));
}

// The tour relaunches the program in one process: each relaunch makes a new manager, and the old
// ones, with their data centres, go once their work is done, however often it relaunches.
TEST_F(Monitor, RelaunchesLeaveNoOldManagerBehind)
{
    kit::files::writeAtomically(kit::files::join(kit::files::documentsFolder(), "configLogUrl.plist"),
                                kit::json::compact({{"URL", sandbox().baseUrl() + "/_kelp.app?ts=%@"}}));
    std::vector<std::weak_ptr<TQMonitorPointDataCenter>> old;
    for (int i = 0; i < 3; ++i) {
        old.push_back(TQMonitorPointManager::sharedInstance().dataCenter()); // records the start, uploads
        TQMonitorPointManager::resetForTesting();
    }
    EXPECT_TRUE(waitFor([&] {
        kit::dispatch::drainBackground();
        return std::all_of(old.begin(), old.end(), [](const auto& center) { return center.expired(); });
    }));
}

namespace {
class MonitoredPage final : public kit::ViewController {};
} // namespace

// Once set up, every screen reports through kit's controller life cycle: 1002 "viewWillAppear"
// when it is about to appear, 1005 "viewDidDisappear" after it went, under its class name. A second
// set-up takes the hooks out again.
TEST_F(Monitor, EveryScreenReportsItsAppearanceAndDisappearance)
{
    auto& monitor = TQMonitorPointManager::sharedInstance();
    monitor.setupAutoMonitor();
    auto root = kit::create<kit::ViewController>();
    auto nav = kit::NavigationController::makeWithRootViewController(root);
    auto window = kit::Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    kit::RunLoop::main().runUntilIdle();
    nav->pushViewController(kit::create<MonitoredPage>(), false);
    kit::RunLoop::main().runUntilIdle();
    nav->popViewControllerAnimated(false);
    kit::RunLoop::main().runUntilIdle();
    kit::dispatch::drainBackground();
    std::vector<std::string> pages;
    for (const auto& record : kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::terminate)) {
        if (record.value("page", "") != "MonitoredPage")
            continue;
        pages.push_back(std::to_string(record.value("tag", 0)) + " " + record.value("target", ""));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"1002 viewWillAppear", "1005 viewDidDisappear"}));

    monitor.setupAutoMonitor(); // swapped back: no more records
    nav->pushViewController(kit::create<MonitoredPage>(), false);
    kit::RunLoop::main().runUntilIdle();
    kit::dispatch::drainBackground();
    size_t after = 0;
    for (const auto& record : kiv_test::storedMonitorQueue(TQMonitorPointDataCenter::terminate))
        after += record.value("page", "") == "MonitoredPage";
    EXPECT_EQ(after, 2u);
    window->setHidden(true);
}

TEST_F(Monitor, PacketReachesTheCollectorAndOnlyDeliveredRecordsLeave)
{
    auto& server = sandbox().server();
    kit::files::writeAtomically(kit::files::join(kit::files::documentsFolder(), "configLogUrl.plist"),
                                kit::json::compact({{"URL", sandbox().baseUrl() + "/_kelp.app?et=app_log&ts=%@"}}));
    auto& monitor = TQMonitorPointManager::sharedInstance();
    auto center = monitor.dataCenter();
    // The start upload of the new manager.
    ASSERT_TRUE(waitFor([&] { return !server.monitorPackets().empty(); }));
    ASSERT_TRUE(waitFor([&] { return !center->isPostLogs(); }));
    kit::dispatch::drainBackground();
    kit::RunLoop::main().runUntilIdle();

    // A refused upload (any status but 200) keeps everything.
    sandbox::Fault fault;
    fault.kind = sandbox::Fault::Kind::http500;
    server.setFault("/_kelp.app", fault);
    for (int i = 0; i < 3; ++i)
        monitor.addEventLogsWithType("kept" + std::to_string(i), kit::Json::object());
    kit::dispatch::drainBackground();
    size_t before = center->logsNumber();
    monitor.uploadLogData();
    kit::dispatch::drainBackground();
    ASSERT_TRUE(waitFor([&] { return !center->isPostLogs(); }));
    kit::RunLoop::main().runFor(0.1);
    EXPECT_EQ(center->logsNumber(), before);

    // A delivered upload removes what it carried and decodes back to the records.
    server.clearFaults();
    size_t packets = server.monitorPackets().size();
    monitor.uploadLogData();
    ASSERT_TRUE(waitFor([&] { return server.monitorPackets().size() > packets; }));
    ASSERT_TRUE(waitFor([&] { return center->logsNumber() == 0; }));
    auto packet = server.monitorPackets().back();
    auto events = packet["body"]["event"];
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]["tag"], "kept2");
    EXPECT_EQ(packet["body"]["header"]["sdk_version"], "1.1.4");
    EXPECT_EQ(packet["body"]["header"]["os_version"], kit::Device::current().systemVersion())
        << "one system version for the whole program";
    EXPECT_FALSE(packet["body"].contains("apps"));
    auto record = server.lastRequest("/_kelp.app");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->body.find('\n'), std::string::npos);
}

TEST_F(Monitor, ThresholdStartsOneUpload)
{
    auto& server = sandbox().server();
    kit::files::writeAtomically(kit::files::join(kit::files::documentsFolder(), "configLogUrl.plist"),
                                kit::json::compact({{"URL", sandbox().baseUrl() + "/_kelp.app?ts=%@"}}));
    auto center = std::make_shared<TQMonitorPointDataCenter>();
    for (int i = 0; i < 19; ++i)
        center->insertLogNow({{"tag", i}}, TQMonitorPointDataCenter::event);
    kit::RunLoop::main().runFor(0.2);
    EXPECT_FALSE(center->isPostLogs());
    center->insertLogNow({{"tag", 19}}, TQMonitorPointDataCenter::event);
    EXPECT_TRUE(center->isPostLogs());
    ASSERT_TRUE(waitFor([&] { return center->logsNumber() == 0; }));
    (void)server;
}

TEST_F(Utilities, SettingsFirstRun)
{
    RZSettingModel first;
    EXPECT_TRUE(first.autoDarkMode());
    first.setAutoDarkMode(false);
    RZSettingModel second;
    EXPECT_FALSE(second.autoDarkMode()) << "the marker file exists: nothing is written again";
    second.setWebSocketPort(80);
    second.setWebSocketPort(0);
    EXPECT_EQ(RZSettingModel().webSocketPort(), 80);
    second.setLastLoginID(std::string(""));
    EXPECT_EQ(RZSettingModel().lastLoginID(), "");
    second.setNoImageMode(true);
    EXPECT_TRUE(second.noImageMode());
}

} // namespace
