// The less-style card and its two-card row (View/Base), on the same 320-point screen as the title bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/SandboxCredentials.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Window.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Geometry.h"
#include "sandbox/Store.h"

#include "View/Base/XQLessStyleCell.h"
#include "api/trend/ATImageModel.h"
#include "api/trend/ATTrendModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQRpcClient.h"
#include "core/XQServerUrl.h"

namespace {

// A trend whose member and clock-in parts are filled, which gives the subtitle "坚持[晨跑]12天" and the
// member id 10002. Avatar and picture are addressed to the machine itself, so filling a card needs
// no outside network.
std::shared_ptr<ATTrendModel> trend(int32_t trendId, int32_t fav, int32_t isFav)
{
    auto t = std::make_shared<ATTrendModel>();
    t->trendId = trendId;
    t->fav = fav;
    t->isFav = isFav;
    t->reply = 12345;
    t->userInfo.userId = 10002;
    t->userInfo.userName = "跑鞋少年";
    t->userInfo.icon = "http://127.0.0.1:1/avatar.jpg";
    t->clockIn.title = "晨跑";
    t->clockIn.num = 12;
    ATImageModel picture;
    picture.url = "http://127.0.0.1:1/picture.jpg";
    t->images.push_back(picture);
    return t;
}

// Records what the row hands on; a like is sent on at once, as the clock-in page does.
struct Owner : XQLessStyleCellDelegate {
    // Weak, so the owner never keeps the row alive; once the row is gone, lock() gives null and a
    // like is only recorded.
    std::weak_ptr<XQLessStyleCell> cell;
    // Off by default, so a like changes only the model and no request leaves; the sandbox test
    // turns it on after logging in.
    bool send = false;
    std::vector<std::string> calls;
    void favTaped(const std::shared_ptr<ATTrendModel>& model) override
    {
        calls.push_back("fav " + std::to_string(model->trendId));
        if (auto c = cell.lock(); c && send)
            c->sendFav(model);
    }
    void replyTaped(const std::shared_ptr<ATTrendModel>& model) override
    {
        calls.push_back("reply " + std::to_string(model->trendId));
    }
    void didSelected(const std::shared_ptr<ATTrendModel>& model) override
    {
        calls.push_back("open " + std::to_string(model->trendId));
    }
    // Records the member's id, not the trend's: a header tap on trend 2001 gives "member 10002".
    void enterMyPage(const ATUsersModel& user) override { calls.push_back("member " + std::to_string(user.userId)); }
};

class LessStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes running side by side out of each other's
        // directory. It is emptied first because an earlier run may have had the same process id.
        home_ = std::filesystem::temp_directory_path() /
                ("kiv-less-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(home_);
        // The home moves first; the resets after it drop what an earlier test in the same process
        // left in memory.
        kit::files::setHome(home_.string());
        kit::UserDefaults::resetStandard();
        RZAutoCodingWarp::dropMemoryTier();
        KQUserManager::resetForTesting();
        TQRpcClient::installTransport();
        // The toast list outlives a test, and one test compares it as a whole, so it has to start
        // empty.
        KQUtil::clearRecentToasts();
        cell_ = XQLessStyleCell::makeWithStyle(kit::TableViewCellStyle::defaultStyle, "XQLessStyleCell");
        cell_->setFrame({0, 0, 320, XQLessStyleCell::cellHeight()});
        owner_ = std::make_shared<Owner>();
        owner_->cell = cell_;
        cell_->setDelegate(owner_);
    }
    void TearDown() override
    {
        // Completions still waiting run while the sandbox exists; it is destroyed only after that.
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        ::unsetenv("KIV_APP_TOKEN");
        ::unsetenv("KIV_SIGN_SALT");
        // Reloaded after the two variables are gone, so that the settings do not keep the
        // sandbox's credentials for the next test.
        AppSettings::reload();
        XQServerUrl::resetForTesting();
        KQUserManager::resetForTesting();
        std::error_code ec;
        // With an error code, a directory that cannot be removed does not throw out of the
        // teardown.
        std::filesystem::remove_all(home_, ec);
    }

    // The sandbox comes first because token, salt and address are read from it. The session made
    // in its store and the token saved on the client are the same, which is what logs member 10001
    // in on both sides.
    void loginToSandbox()
    {
        sandbox_ = std::make_unique<sandbox::InProcess>();
        kiv_test::useSandboxCredentials(sandbox_->appToken(), sandbox_->signingSalt());
        XQServerUrl::sharedInstance().setEnvironmentUrl(sandbox_->baseUrl());
        std::string token = sandbox_->server().store().createSession(10001);
        ATUsersModel profile;
        profile.userId = 10001;
        profile.userName = "测试鞋友";
        KQUserManager::sharedInstance().saveUser(profile, token);
    }

    // Waits until the sandbox has had `count` requests for `path` and the client has handled the
    // answer of each (their completions have run).
    void waitForAnswer(const std::string& path, size_t count = 1)
    {
        // Both conditions are needed: the log fills when a request arrives, before its completion
        // has run, and the unfinished count is also zero before a request has started. The log is
        // cumulative, so a second request for the same path has to be awaited with a count of 2.
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] {
                return sandbox_->requestLog(path).size() >= count &&
                       kit::net::HttpSession::unfinishedTaskCount(path) == 0;
            },
            180));
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<XQLessStyleCell> cell_;
    std::shared_ptr<Owner> owner_;
};

TEST_F(LessStyleTest, RowOfTwoCardsLaidOutForTheScreen)
{
    EXPECT_DOUBLE_EQ(XQLessStyleCell::cellHeight(), 248);
    cell_->layoutIfNeeded();
    // Each card takes half of 320. The vertical line is 0.5 wide and centred on the border: 160 -
    // 0.25 = 159.75.
    EXPECT_EQ(cell_->leftView()->frame(), (kit::Rect{0, 0, 160, 248}));
    EXPECT_EQ(cell_->rightView()->frame(), (kit::Rect{160, 0, 160, 248}));
    EXPECT_EQ(cell_->topLine()->frame(), (kit::Rect{0, 0, 320, 0.5}));
    EXPECT_EQ(cell_->verLine()->frame(), (kit::Rect{159.75, 0, 0.5, 248}));
    EXPECT_EQ(cell_->rightView()->tag(), 1);
    EXPECT_EQ(cell_->leftView()->tag(), 0);
    auto card = cell_->leftView();
    // Inside a card of 160, margins of 10 leave 140. The picture starts at 15 + 38 + 10 = 63 and
    // ends at 203, which leaves 45 points below it; the title starts 5 points after the avatar, 10
    // + 38 + 5 = 53.
    EXPECT_FLOAT_EQ(card->conentWidth(), 140);
    EXPECT_EQ(card->headerImageView()->frame(), (kit::Rect{10, 15, 38, 38}));
    EXPECT_EQ(card->contentImageView()->frame(), (kit::Rect{10, 63, 140, 140}));
    EXPECT_EQ(card->titleLabel()->frame().origin.x, 53);
    EXPECT_EQ(card->titleLabel()->frame().maxX(), 145);
}

TEST_F(LessStyleTest, FillsTheLeftCardAndEmptiesTheRightOne)
{
    // isFav is 2 here to tell a comparison with 1 from a test for non-zero.
    auto left = trend(2001, 5, 2);
    cell_->fill(left, nullptr);
    auto card = cell_->leftView();
    EXPECT_EQ(card->model(), left);
    EXPECT_EQ(card->titleLabel()->text(), "跑鞋少年");
    EXPECT_EQ(card->subTitleLabel()->text(), "坚持[晨跑]12天");
    EXPECT_EQ(card->replyLabel()->text(), "12345");
    EXPECT_EQ(card->favLabel()->text(), "5");
    EXPECT_FALSE(card->favButton()->isSelected()); // only 1 means liked
    EXPECT_FALSE(card->favButton()->isHidden());
    auto right = cell_->rightView();
    EXPECT_TRUE(right->favButton()->isHidden());
    EXPECT_TRUE(right->replyButton()->isHidden());
    EXPECT_EQ(right->titleLabel()->text(), "");

    // Taps: the right card has no trend and reaches nobody.
    cell_->viewTaped(*card);
    card->replyButtonTaped();
    card->headerTaped();
    cell_->viewTaped(*right);
    right->favButtonTaped();
    right->headerTaped();
    // Six taps leave three entries, in the order of the taps on the left card.
    EXPECT_EQ(owner_->calls, (std::vector<std::string>{"open 2001", "reply 2001", "member 10002"}));
    EXPECT_TRUE(right->favButton()->isSelected()); // the button itself still flips

    // A reused row never shows an earlier trend; a trend without member or clock-in shows neither.
    auto bare = std::make_shared<ATTrendModel>();
    bare->trendId = 7;
    cell_->fill(bare, nullptr);
    EXPECT_FALSE(card->headerImageView()->image()); // not the earlier member's avatar
    EXPECT_EQ(card->titleLabel()->text(), "");
    // The sides are swapped: the left card has to empty itself, and the right one gets a trend
    // with no pictures or clock-in to show.
    cell_->fill(nullptr, bare);
    EXPECT_TRUE(card->favButton()->isHidden());
    EXPECT_EQ(card->titleLabel()->text(), "");
    EXPECT_EQ(right->subTitleLabel()->text(), "");
    EXPECT_FALSE(right->contentImageView()->image());
    owner_->calls.clear();
    // The trend is there but its member is not, so the header leads nowhere. The calls were
    // cleared just before, so the check covers this tap alone.
    right->headerTaped();
    EXPECT_TRUE(owner_->calls.empty());
}

TEST_F(LessStyleTest, LikeTapsChangeTheModelAtOnce)
{
    struct Case {
        int32_t fav, isFav;
        int32_t favAfter, isFavAfter;
        bool selected;
    };
    // Unliking takes 5 to 4 and liking takes 5 to 6. In the last case isFav is 3, which is not 1
    // and so counts as not liked: the tap gives 0 + 1 = 1 and sets isFav to 1.
    const Case cases[] = {{5, 1, 4, 0, false}, {5, 0, 6, 1, true}, {0, 3, 1, 1, true}};
    for (const auto& c : cases) {
        auto model = trend(2001, c.fav, c.isFav);
        // The same row serves each case, so the fill has to set the button afresh from the model
        // before the tap flips it.
        cell_->fill(model, nullptr);
        cell_->leftView()->favButtonTaped();
        EXPECT_EQ(model->fav, c.favAfter);
        EXPECT_EQ(model->isFav, c.isFavAfter);
        EXPECT_EQ(cell_->leftView()->favButton()->isSelected(), c.selected);
        EXPECT_EQ(cell_->leftView()->favLabel()->text(), std::to_string(c.favAfter));
    }
    auto model = trend(2001, 5, 1);
    cell_->fill(model, nullptr);
    // Two taps cancel out: 5, 4, 5, with isFav going 1, 0, 1.
    cell_->leftView()->favButtonTaped();
    cell_->leftView()->favButtonTaped();
    EXPECT_EQ(model->fav, 5);
    EXPECT_EQ(model->isFav, 1);
    // Three cases and these two taps: the owner hears of likes and unlikes alike.
    EXPECT_EQ(owner_->calls.size(), 5u);
}

// The like and reply buttons take their size from their pictures: a finger on them reaches them.
TEST_F(LessStyleTest, LikeAndReplyButtonsAreTappable)
{
    auto window = kit::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    window->addSubview(cell_);
    auto model = trend(2001, 5, 0);
    cell_->fill(model, nullptr);
    // Frames are read and touched below, so the layout has to be done first.
    window->layoutIfNeeded();
    auto card = cell_->leftView();
    for (const auto& button : {card->replyButton(), card->favButton()}) {
        EXPECT_GE(button->frame().width(), 20);
        EXPECT_GE(button->frame().height(), 20);
    }
    // These taps go through the window to the button, unlike the direct calls of the other tests,
    // so a button without a size would fail here.
    ASSERT_TRUE(kit::testing::tap(card->replyButton()));
    ASSERT_TRUE(kit::testing::tap(card->favButton()));
    EXPECT_EQ(owner_->calls, (std::vector<std::string>{"reply 2001", "fav 2001"}));
    EXPECT_TRUE(card->favButton()->isSelected());
    EXPECT_EQ(model->fav, 6);
    // The row belongs to the fixture and outlives the local window, so it is detached first.
    cell_->removeFromSuperview();
}

TEST_F(LessStyleTest, ARefusedLikeIsTakenBack)
{
    loginToSandbox();
    owner_->send = true;
    auto gone = trend(99999, 5, 0); // deleted on the server
    auto kept = trend(2001, 3, 0);
    // Both trends share one row, so taking back the left like must leave the right card able to
    // keep its own.
    cell_->fill(gone, kept);
    cell_->leftView()->favButtonTaped();
    // The count is already 6 before any answer; the refusal then restores the model, the button
    // and the label together.
    EXPECT_EQ(gone->fav, 6);
    waitForAnswer("/trend/addFav");
    EXPECT_EQ(gone->fav, 5);
    EXPECT_EQ(gone->isFav, 0);
    EXPECT_FALSE(cell_->leftView()->favButton()->isSelected());
    EXPECT_EQ(cell_->leftView()->favLabel()->text(), "5");
    // Comparing the whole list also proves that the refusal was announced just once.
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"内容不存在或已被删除"});

    // An accepted like stays.
    cell_->rightView()->favButtonTaped();
    // The log still holds the refused request, so this one is the second for the path.
    waitForAnswer("/trend/addFav", 2);
    EXPECT_EQ(kept->fav, 4);
    EXPECT_EQ(kept->isFav, 1);
    EXPECT_TRUE(cell_->rightView()->favButton()->isSelected());

    // A refused unlike of a trend the row no longer shows is taken back on the model alone.
    auto other = trend(99998, 2, 1);
    cell_->fill(other, nullptr);
    cell_->leftView()->favButtonTaped();
    // The row gets another trend while the unlike is still on its way.
    cell_->fill(kept, nullptr);
    waitForAnswer("/trend/delFav");
    EXPECT_EQ(other->fav, 2);
    EXPECT_EQ(other->isFav, 1);
    // The 4 belongs to the trend now shown. A refusal that wrote to the card without checking its
    // trend would put 2 here.
    EXPECT_EQ(cell_->leftView()->favLabel()->text(), "4");
}

} // namespace
