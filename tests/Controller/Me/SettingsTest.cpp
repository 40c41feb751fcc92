// The settings screen in the running program: its rows with and without review, the cache size of
// a test home and its clearing on the virtual clock (the dialog's turns, what goes and what stays),
// and logging out.
#include "tests/Controller/Me/MeTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Controller/Me/XQClearCacheView.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQSettingViewController.h"
#include "Util/IM/XQChatManager.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Files.h"
#include "kit/net/HttpSession.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "kit/store/ObjectCache.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"
#include "Controller/Login/XQGuestNavController.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, size_t bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

class SettingsTest : public kiv_test::MeScreensTest {
protected:
    // The settings screen opened by its button on the me tab.
    std::shared_ptr<XQSettingViewController> openSettings(bool settleAfter = true)
    {
        auto me = topAs<XQMineViewController>();
        EXPECT_TRUE(me);
        if (!me)
            return nullptr;
        me->view()->window()->layoutIfNeeded();
        EXPECT_TRUE(kiv_test::tapView(me->settingButton()));
        if (settleAfter)
            settle();
        else
            kiv_test::settleScreens();
        return topAs<XQSettingViewController>();
    }
    std::vector<std::string> rowTexts(const std::shared_ptr<XQSettingViewController>& settings)
    {
        std::vector<std::string> texts;
        auto table = settings->tableView();
        for (int64_t s = 0; s < settings->numberOfSectionsInTableView(*table); ++s)
            for (int64_t r = 0; r < settings->numberOfRowsInSection(*table, s); ++r)
            {
                auto cell = settings->cellForRowAtIndexPath(*table, {s, r});
                std::string text = cell->textLabel()->text();
                for (const auto& label : kit::testing::findViewsOfClass<kit::Label>(cell))
                    if (text.empty())
                        text = label->text();
                texts.push_back(text);
            }
        return texts;
    }
    bool tapRow(const std::shared_ptr<XQSettingViewController>& settings, const std::string& text)
    {
        settings->view()->window()->layoutIfNeeded();
        return kiv_test::tapView(rowOf(kit::testing::findViewByText(settings->tableView(), text)));
    }
    // The row a text stands in (its cell takes the touch).
    static std::shared_ptr<kit::View> rowOf(std::shared_ptr<kit::View> view)
    {
        while (view && !std::dynamic_pointer_cast<kit::TableViewCell>(view))
            view = view->superview();
        return view;
    }
};

TEST_F(SettingsTest, TheUpdateRowGoesUnderReview)
{
    struct Case {
        int appStoreVerify; // the configuration's field; 0 means under review
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {1, {"帐号与安全", "黑名单", "去评分", "意见反馈", "清理缓存", "关于", "更新", "退出登录"}},
        {0, {"帐号与安全", "黑名单", "去评分", "意见反馈", "清理缓存", "关于", "退出登录"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appStoreVerify);
        sandbox().server().store().update("client_init", [&](kit::Json& d) { d["appStoreVerify"] = c.appStoreVerify; });
        launch();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->title(), "设置");
        EXPECT_EQ(rowTexts(settings), c.rows);
        back();
        releaseScreens();
        kit::Application::resetForTesting();
    }
}

TEST_F(SettingsTest, ClearingEmptiesTheCachesAndKeepsWhatLivesOnTheDeviceOnly)
{
    launch();
    auto documents = fs::path(kit::files::documentsFolder());
    auto outside = fs::path(kit::files::documentsFolder()).parent_path() / "kept";
    writeFile(documents / "cache/video/a.mp4", 1048576);
    writeFile(documents / "cache/warp/old", 524288);
    writeFile(fs::path(KQUtil::imageCachePathDefault()) / "picture", 524288);
    writeFile(outside / "big", 3 * 1048576);
    // A link inside the video folder is neither counted nor followed when deleting.
    fs::create_directory_symlink(outside, documents / "cache/video/link");
    auto discover = "XQDiscoverViewController_" + KQUserManager::sharedInstance().loginUserId();
    auto grid = RZAutoCodingWarp::readFromFileName(discover);
    grid->modelDict()["kept"] = kit::Object("grid");
    grid->save();

    auto settings = openSettings();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitFor([&] { return settings->calculateSizeFinished(); }));
    auto database = kit::store::ObjectCache::shared().path();
    auto bytes = [](const fs::path& p) { return fs::exists(p) ? fs::file_size(p) : 0; };
    // Every regular file below the counted folders (a link is not followed), and the database.
    auto folderBytes = [](const fs::path& folder) {
        uintmax_t total = 0;
        if (!fs::is_directory(folder))
            return total;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && !entry.is_symlink())
                total += entry.file_size();
        return total;
    };
    double megabytes = (static_cast<double>(folderBytes(documents / "cache/warp") + folderBytes(documents / "cache/video") +
                                            folderBytes(KQUtil::imageCachePath()) +
                                            folderBytes(KQUtil::imageCachePathDefault())) +
                        bytes(database) + bytes(database + "-wal")) /
                       1048576.0;
    EXPECT_LT(megabytes, 5.0); // the 3 MB behind the link are not in it
    // The database grows a little while the test writes its records.
    EXPECT_NEAR(std::stod(settings->cacheSize()), megabytes, 0.02);
    auto myAsked = requestParams("/users/my").size();
    // The clearing ends with the profile's answer: held, the clearing is still under way once the
    // card is in.
    sandbox::Fault held;
    held.gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/users/my", held);

    ASSERT_TRUE(tapRow(settings, "清理缓存"));
    auto dialog = settings->clearCacheView();
    EXPECT_FALSE(dialog->clearCacheWindow()->isHidden());
    EXPECT_EQ(dialog->cacheSizeLabel()->text(), settings->cacheSize());
    advance(0.3); // the card is in and the spinner turns
    EXPECT_TRUE(dialog->isClearing());
    EXPECT_TRUE(dialog->animating());
    held.gate->open();
    ASSERT_TRUE(waitFor([&] { return !settings->waitingForClearCache() && dialog->clearCacheDone(); }));
    // The success shows at the end of the turn under way, within a quarter.
    advance(0.26);
    EXPECT_FALSE(dialog->clearSuccessView()->isHidden());
    EXPECT_EQ(dialog->clearStateLabel()->text(), "清理成功");
    EXPECT_EQ(settings->cacheSize(), "0.00M");
    // The dialog asks for the profile (the me tab may ask again when it shows).
    EXPECT_GE(requestParams("/users/my").size(), myAsked + 1);
    EXPECT_TRUE(fs::is_directory(documents / "cache/video"));
    EXPECT_TRUE(fs::is_empty(documents / "cache/video"));
    EXPECT_TRUE(fs::exists(outside / "big"));
    EXPECT_FALSE(fs::exists(fs::path(KQUtil::imageCachePathDefault()) / "picture"));
    auto kept = RZAutoCodingWarp::readFromFileName(discover);
    EXPECT_TRUE(kept->modelDict().count("kept"));
    // 1.5 s after the end the dialog goes.
    advance(1.0);
    EXPECT_FALSE(dialog->clearCacheWindow()->isHidden());
    advance(1.0);
    settle();
    EXPECT_TRUE(dialog->clearCacheWindow()->isHidden());

    // Built again, the screen measures afresh: less than before.
    back();
    auto again = openSettings();
    ASSERT_TRUE(again && waitFor([&] { return again->calculateSizeFinished(); }));
    EXPECT_LT(std::stod(again->cacheSize()), megabytes);
}

namespace {

// Makes `file` impossible to delete for the run: immutable where the file system allows it (a
// super-user deletes past any mode), else its folder read-only. Undone by its destructor.
class UndeletableFile {
public:
    explicit UndeletableFile(fs::path file) : file_(std::move(file))
    {
        int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        if (!immutable_ && ::geteuid() != 0) {
            fs::permissions(file_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
            readOnlyFolder_ = true;
        }
    }
    ~UndeletableFile()
    {
        if (immutable_) {
            int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        if (readOnlyFolder_)
            fs::permissions(file_.parent_path(), fs::perms::owner_all);
    }
    bool armed() const { return immutable_ || readOnlyFolder_; }

private:
    fs::path file_;
    bool immutable_ = false;
    bool readOnlyFolder_ = false;
};

} // namespace

// A clearing that cannot delete the videos says so and keeps the size it showed.
TEST_F(SettingsTest, AClearingThatCannotDeleteSaysItFailed)
{
    launch();
    auto documents = fs::path(kit::files::documentsFolder());
    writeFile(documents / "cache/video/held/a.mp4", 1048576);
    UndeletableFile held(documents / "cache/video/held/a.mp4");
    if (!held.armed())
        GTEST_SKIP() << "this file system lets the super-user delete any file";
    auto settings = openSettings();
    ASSERT_TRUE(settings && waitFor([&] { return settings->calculateSizeFinished(); }));
    settle();
    auto shownSize = settings->cacheSize();
    ASSERT_NE(shownSize, "0.00M");
    KQUtil::clearRecentToasts();

    ASSERT_TRUE(tapRow(settings, "清理缓存"));
    auto dialog = settings->clearCacheView();
    // The deletion fails before the card is in (0.25 s): the card's turn is its last.
    advance(0.3);
    EXPECT_FALSE(dialog->isClearing());
    EXPECT_FALSE(dialog->animating()) << "a clearing that failed turns no more";
    EXPECT_NE(dialog->clearStateLabel()->text(), "清理成功");
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    // 1.5 s after the end the dialog goes and the failure shows over the screen.
    advance(1.3);
    settle();
    EXPECT_TRUE(dialog->clearCacheWindow()->isHidden());
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "清除缓存失败");
    EXPECT_EQ(settings->cacheSize(), shownSize);
    EXPECT_TRUE(fs::exists(documents / "cache/video/held/a.mp4"));
}

// The dialog covers the screen while it clears: a tap where the row is lands on it and the
// clearing under way goes on alone, ending once.
TEST_F(SettingsTest, ATapMidClearingJoinsTheClearingUnderWay)
{
    launch();
    auto settings = openSettings();
    ASSERT_TRUE(settings && waitFor([&] { return settings->calculateSizeFinished(); }));
    settle();
    auto myAsked = requestParams("/users/my").size();
    // The profile's answer, which ends the clearing, waits until after the tap.
    sandbox::Fault held;
    held.gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/users/my", held);
    ASSERT_TRUE(tapRow(settings, "清理缓存"));
    auto dialog = settings->clearCacheView();
    advance(0.3);
    ASSERT_FALSE(dialog->clearCacheWindow()->isHidden());
    ASSERT_TRUE(dialog->isClearing());
    auto row = rowOf(kit::testing::findViewByText(settings->tableView(), "清理缓存"));
    ASSERT_TRUE(row);
    const kit::Point place = row->convertRect(row->bounds(), nullptr).center();
    kit::testing::tapAt(dialog->clearCacheWindow(), place);
    advance(0.1);
    EXPECT_FALSE(dialog->clearCacheWindow()->isHidden());
    held.gate->open();
    ASSERT_TRUE(waitFor([&] { return !settings->waitingForClearCache() && dialog->clearCacheDone(); }));
    advance(0.26);
    EXPECT_EQ(dialog->clearStateLabel()->text(), "清理成功");
    advance(2.0);
    settle();
    EXPECT_TRUE(dialog->clearCacheWindow()->isHidden());
    EXPECT_EQ(settings->cacheSize(), "0.00M");
    // The dialog asks for the profile (the me tab may ask again when it shows).
    EXPECT_GE(requestParams("/users/my").size(), myAsked + 1);
}

TEST_F(SettingsTest, LoggingOutEndsTheSessionEvenOffline)
{
    launch();
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    auto token = KQUserManager::sharedInstance().loginUser()->token;
    ASSERT_TRUE(tapRow(settings, "退出登录"));
    settle();
    ASSERT_TRUE(tapAlertButton("取消"));
    settle();
    EXPECT_TRUE(KQUserManager::sharedInstance().isLogin());
    sandbox::Fault down;
    down.kind = sandbox::Fault::Kind::drop;
    sandbox().server().setGlobalFault(down);
    ASSERT_TRUE(tapRow(settings, "退出登录"));
    settle();
    ASSERT_TRUE(tapAlertButton("确定"));
    settle();
    EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());
    EXPECT_FALSE(KQUserManager::sharedInstance().getMyTotal().has_value());
    EXPECT_TRUE(delegate_->guestNavController() && delegate_->guestNavController()->view()->window());
    auto logouts = sandbox().requestLog("/users/logout");
    ASSERT_FALSE(logouts.empty());
    EXPECT_EQ(kit::json::text(logouts.back().params, "loginToken"), token);
}

// The member's own IM server (the sandbox's Prosody): the IM login is the member's live token.
class SettingsOnIMServerTest : public SettingsTest {
protected:
    sandbox::InProcess::Options sandboxOptions() const override
    {
        sandbox::InProcess::Options options;
        options.im = true;
        return options;
    }
    void launchOnIMServer()
    {
        auto& im = sandbox().server().im()->server();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
        launch();
        // The member's IM link opens once the first frame is on screen, as the screen's compositor
        // says; the server answers in real time, the virtual clock standing still meanwhile.
        kit::firstFrameDrawn();
        ASSERT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 60));
        settle();
    }
    // Opens a client of member 10001 of its own with `token` as its IM login; whether it was let in.
    bool imLoginWith(const std::string& token)
    {
        auto client = kit::IMClient::create("10001");
        client->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        std::optional<bool> opened;
        client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        EXPECT_TRUE(waitFor([&] { return opened.has_value(); }, 60));
        bool closed = false;
        client->closeWithCallback([&](bool, std::optional<kit::Error>) { closed = true; });
        waitFor([&] { return closed; }, 60);
        return opened.value_or(false);
    }
};

// "确定" logs out in order: the logout request goes with the member's token, the IM link is closed,
// then the member is forgotten and then the guest screens show; the server then ends the token,
// so the IM server refuses it as a login.
TEST_F(SettingsOnIMServerTest, LoggingOutGoesInOrderAndEndsTheIMLogin)
{
    launchOnIMServer();
    const std::string token = KQUserManager::sharedInstance().loginUser()->token;
    EXPECT_TRUE(imLoginWith(token));
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    // The logout request waits at the server until the end, so it is still under way when the member
    // is forgotten only if it was sent before.
    sandbox::Fault held;
    held.gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/users/logout", held);
    ASSERT_TRUE(tapRow(settings, "退出登录"));
    settle();
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    struct AtSessionEnd {
        bool seen = false;
        size_t requestsUnderWay = 0;
        kit::IMClientStatus link = kit::IMClientStatus::opened;
        bool guestShown = true;
    } atEnd;
    auto observer = KQUserManager::observeSessionEnd([&] {
        atEnd.seen = true;
        atEnd.requestsUnderWay = kit::net::HttpSession::unfinishedTaskCount();
        atEnd.link = XQChatManager::sharedInstance().defaultClient()->status();
        auto guest = delegate_->guestNavController();
        atEnd.guestShown = guest && guest->view()->window();
    });
    ASSERT_TRUE(tapAlertButton("确定"));
    settle();
    ASSERT_TRUE(atEnd.seen);
    EXPECT_EQ(atEnd.requestsUnderWay, 1u);
    EXPECT_TRUE(atEnd.link == kit::IMClientStatus::closing || atEnd.link == kit::IMClientStatus::closed);
    EXPECT_FALSE(atEnd.guestShown);
    EXPECT_TRUE(delegate_->guestNavController() && delegate_->guestNavController()->view()->window());
    ASSERT_TRUE(waitFor([&] { return held.gate->held() == 1; }));
    held.gate->open();
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    auto logouts = sandbox().requestLog("/users/logout");
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(kit::json::text(logouts.back().params, "loginToken"), token);
    // The link stays closed, and the ended token opens no IM session.
    EXPECT_FALSE(XQChatManager::sharedInstance().openLinkSucceed());
    EXPECT_FALSE(imLoginWith(token));
}

TEST_F(SettingsTest, TheEndOfTheSessionClosesTheDialog)
{
    launch();
    auto settings = openSettings();
    ASSERT_TRUE(settings && waitFor([&] { return settings->calculateSizeFinished(); }));
    // The profile request never answers: the dialog would turn until closed.
    sandbox::Fault never;
    never.gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/users/my", never);
    ASSERT_TRUE(tapRow(settings, "清理缓存"));
    auto dialog = settings->clearCacheView();
    advance(0.3);
    EXPECT_FALSE(dialog->clearCacheWindow()->isHidden());
    KQUserManager::sharedInstance().logout();
    advance(0.3);
    settle();
    EXPECT_TRUE(dialog->clearCacheWindow()->isHidden());
    never.gate->open();
}

TEST_F(SettingsTest, Screenshots)
{
    launch();
    kiv_test::forEachScreenWidth([&](double width) {
        // The size measured after a clearing: the bytes the home happens to hold before it never
        // enter the picture.
        auto settings = XQSettingViewController::init();
        auto host = openPushed(settings);
        ASSERT_TRUE(waitFor([&] { return settings->calculateSizeFinished(); }));
        settle();
        ASSERT_TRUE(tapRow(settings, "清理缓存"));
        ASSERT_TRUE(waitFor([&] { return settings->clearCacheView()->clearCacheDone(); }));
        advance(2.0);
        settle();
        ASSERT_TRUE(settings->clearCacheView()->clearCacheWindow()->isHidden());
        EXPECT_EQ(settings->cacheSize(), "0.00M");
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("settings", width)));
        // The card in (0.25 s), one turn begun and stopped, then its last slow turn: half a turn.
        auto dialog = XQClearCacheView::init();
        dialog->showWithCacheSize("12.34M");
        advance(0.25);
        dialog->stopSpin();
        advance(0.25);
        advance(0.25);
        EXPECT_TRUE(kit::testing::screenshot(dialog->clearCacheWindow(), shot("clear-cache", width)));
        dialog->clearCacheWindow()->setHidden(true);
        host.window->setHidden(true);
        settle();
    });
}

} // namespace
