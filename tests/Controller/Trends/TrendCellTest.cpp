// The large trend row: how its height follows text, goods and reply lines at every width, and what
// its bar, avatar and delete control do (likes, shares with their events, the progress indicator
// around a composed share picture).
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQThrendsCell.h"
#include "core/KQUserManager.h"
#include "kit/base/Dispatch.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace {

using trends_test::TrendsTest;

constexpr int32_t kCellViewer = 10003;

class TrendCellHost final : public XQThrendsCellDelegate {
public:
    void fav(const std::shared_ptr<ATTrendModel>& trend) override
    {
        calls.push_back("fav " + std::to_string(trend->fav));
    }
    void enterMyPage(const ATUsersModel& user) override { calls.push_back("member " + std::to_string(user.userId)); }
    void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) override
    {
        calls.push_back("keyboard " + std::to_string(trend->trendId));
    }
    void deleteTrends(const std::shared_ptr<ATTrendModel>& trend) override
    {
        calls.push_back("delete " + std::to_string(trend->trendId));
    }
    std::vector<std::string> calls;
};

class TrendCellTest : public TrendsTest {
protected:
    static std::shared_ptr<XQThrendsCell> listCell(uint64_t type = 0)
    {
        return XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsImageListCell", type);
    }

    static ATTrendReplyModel reply(const std::string& text)
    {
        ATTrendReplyModel model;
        model.userInfo.userName = "潮流小鹿";
        model.content = text;
        return model;
    }

    // The events recorded since `from` events had been.
    std::vector<kiv_test::Event> eventsSince(size_t from) const
    {
        auto all = events();
        return std::vector<kiv_test::Event>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    static void press(const std::shared_ptr<kit::Button>& button)
    {
        button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    }
};

// A list row without pictures: header 10 + 38, then the text (3 lines at most), the bar 40, the goods
// (60 a pair), and the reply preview 3 or 10 below its anchor, 20 a line for at most three lines and
// 15 above the bottom line.
TEST_F(TrendCellTest, ListRowHeightFollowsTextGoodsAndReplyLinesAtEveryWidth)
{
    auto saved = XQMarginManager::sharedInstance();
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "今天入手的新鞋，上脚很舒服。";
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(w);
        XQMarginManager::sharedInstance() = XQMarginManager(w);
        auto cell = listCell();
        auto measure = [&](const std::string& text, size_t goods, size_t replies, int32_t replyCount) {
            auto row = std::make_shared<ATTrendCoterieModel>();
            row->trends.content = text;
            row->trends.goods.resize(goods);
            row->trends.reply = replyCount;
            for (size_t i = 0; i < replies; ++i)
                row->reply.push_back(reply("好看 " + std::to_string(i)));
            cell->fillModelForHeightInList(row);
            return cell->cellHeight();
        };

        struct Case {
            size_t goods;
            size_t replies;
            double height; // without text
        };
        const double top = 10 + 38 + 40;
        for (const Case& c : {Case{0, 0, top + 0.5}, Case{2, 0, top + 60 + 15 + 0.5}, Case{3, 0, top + 120 + 15 + 0.5},
                              Case{0, 2, top + 3 + 40 + 15 + 0.5}, Case{0, 5, top + 3 + 60 + 15 + 0.5},
                              Case{2, 1, top + 60 + 10 + 20 + 15 + 0.5}}) {
            EXPECT_DOUBLE_EQ(measure("", c.goods, c.replies, static_cast<int32_t>(c.replies)), c.height)
                << c.goods << " goods, " << c.replies << " replies";
        }

        // Text adds 10 and its lines; a list row stops at three lines, the detail variant does not.
        double one = measure("上脚很舒服", 0, 0, 0) - (top + 0.5);
        double three = measure(longText, 0, 0, 0) - (top + 0.5);
        EXPECT_GT(one, 10);
        EXPECT_GT(three, one);
        EXPECT_DOUBLE_EQ(measure(longText + longText, 0, 0, 0) - (top + 0.5), three);
        EXPECT_DOUBLE_EQ(measure("上脚很舒服", 2, 1, 1), top + one + 60 + 10 + 20 + 15 + 0.5);

        auto detail = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQThrendsImageDetailCell",
                                                   1);
        auto trend = TrendsTest::trend(1, 0);
        trend->content = longText;
        detail->fillModelForHeight2(trend);
        EXPECT_GT(detail->cellHeight() - (40 + 0.5), three);
    }
    XQMarginManager::sharedInstance() = saved;
}

// The bar's like control changes the trend before the host hears of it; a guest changes nothing (the
// button keeps the trend's state); a picture row likes from the control over its pictures; a vote
// trend's control shows the votes and takes no tap.
TEST_F(TrendCellTest, BarLikesThroughEitherControlAndAGuestChangesNothing)
{
    auto host = std::make_shared<TrendCellHost>();
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->trends = *TrendsTest::trend(31, 0);
    row->trends.fav = 3;
    auto trend = std::shared_ptr<ATTrendModel>(row, &row->trends);
    auto cell = listCell();
    cell->setDelegate(host);
    cell->fillModelForHeightInList(row);
    auto bar = cell->favAndShareContainerView();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->favIsOutside());

    press(bar->favButton()); // a guest
    EXPECT_EQ(trend->fav, 3);
    EXPECT_EQ(trend->isFav, 0);
    EXPECT_FALSE(bar->favButton()->isSelected());
    EXPECT_TRUE(host->calls.empty());

    sandbox(kCellViewer);
    press(bar->favButton());
    EXPECT_EQ(trend->fav, 4);
    EXPECT_EQ(trend->isFav, 1);
    EXPECT_TRUE(bar->favButton()->isSelected());
    EXPECT_EQ(bar->favNumLabel()->text(), "4");
    press(bar->favButton());
    EXPECT_EQ(trend->fav, 3);
    EXPECT_EQ(trend->isFav, 0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"fav 4", "fav 3"}));

    // With pictures the like sits over them; the bar's own is hidden, the comment stays by more.
    row->trends.images.push_back(picture("p", 800, 800));
    cell->fillModelForHeightInList(row);
    cell->setFrame({0, 0, 375, cell->cellHeight()});
    cell->layoutIfNeeded();
    EXPECT_TRUE(bar->favIsOutside());
    EXPECT_TRUE(bar->favButton()->isHidden());
    EXPECT_FALSE(cell->favOutsideView()->isHidden());
    EXPECT_EQ(cell->favOutsideView()->superview(), cell->midView());
    EXPECT_DOUBLE_EQ(bar->commentButton()->frame().origin.x,
                     bar->moreButton()->frame().origin.x + bar->moreButton()->frame().size.width + 20);
    press(cell->favOutsideView());
    EXPECT_EQ(trend->fav, 4);
    EXPECT_TRUE(bar->favOutsideButton()->isSelected());

    // A vote trend: the count of votes, and the like control takes no tap.
    row->trends.images.clear();
    row->trends.vote.option.resize(2);
    row->trends.vote.count = 7;
    cell->fillModelForHeightInList(row);
    EXPECT_FALSE(bar->favButton()->isUserInteractionEnabled());
    EXPECT_EQ(bar->favNumLabel()->text(), "7");
    cell->favTaped();
    EXPECT_EQ(trend->fav, 4);
    EXPECT_EQ(host->calls.size(), 3u);
}

// The bar's comment opens the keyboard in list rows only; the avatar opens the author's page with
// its event; the delete control acts only for the author.
TEST_F(TrendCellTest, CommentAvatarAndDeleteGoToTheHostByVariantAndRights)
{
    sandbox(kCellViewer);
    struct Case {
        uint64_t type;
        int32_t author;
        bool vote;
        std::vector<std::string> calls;
        std::string avatarEvent;
    };
    for (const Case& c : {Case{0, 10002, false, {"keyboard 41", "member 10002"}, "trendsHome"},
                          Case{2, kCellViewer, true, {"keyboard 41", "member 10003", "delete 41"}, "trendVote"},
                          Case{1, kCellViewer, false, {"member 10003", "delete 41"}, "trendsHome"},
                          Case{3, 10002, false, {"member 10002"}, "trendsHome"}}) {
        SCOPED_TRACE(c.type);
        auto host = std::make_shared<TrendCellHost>();
        auto trend = TrendsTest::trend(41, 0, c.author);
        if (c.vote)
            trend->vote.option.resize(2);
        auto cell = listCell(c.type);
        cell->setDelegate(host);
        cell->fillModelForHeight(trend);
        size_t before = events().size();
        press(cell->commentButton());
        cell->headerImageViewTaped();
        cell->deleteButtonTaped();
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(eventsSince(before), (std::vector<kiv_test::Event>{{c.avatarEvent, R"({"version_1":"avatar"})"}}));
    }
}

// The delete control reads the logged-in member's id exactly: 16777217 does not own a trend of
// 16777216, and a login id that is not a member id owns nothing.
TEST_F(TrendCellTest, DeleteComparesMemberIdsExactly)
{
    sandbox(kCellViewer);
    auto me = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(me);
    struct Case {
        int32_t author;
        std::string id; // the login record's id text
        bool owner;
    };
    for (const Case& c : {Case{16777216, "16777216", true}, Case{16777216, "16777217", false},
                          Case{10001, "4294977297", false} /* 2^32 + 10001 */, Case{10001, "1e4", false}}) {
        SCOPED_TRACE(std::to_string(c.author) + " / " + c.id);
        me->userId = c.id;
        auto host = std::make_shared<TrendCellHost>();
        auto cell = listCell(1);
        cell->setDelegate(host);
        auto trend = TrendsTest::trend(41, 0, c.author); // the cell holds its model weakly
        cell->fillModelForHeight(trend);
        cell->deleteButtonTaped();
        EXPECT_EQ(host->calls, c.owner ? std::vector<std::string>{"delete 41"} : std::vector<std::string>{});
    }
}

// Moments, Weibo and more record their event (the detail picture variant its own, a vote trend
// "trendVote", the rest "trendsHome").
TEST_F(TrendCellTest, ShareControlsRecordTheirEventsAndShareOnce)
{
    sandbox(kCellViewer);
    installTrendShareService();
    struct Case {
        uint64_t type;
        bool vote;
        std::string event;
    };
    for (const Case& c : {Case{0, false, "trendsHome"}, Case{0, true, "trendVote"}, Case{2, false, "trendsHome"},
                          Case{3, false, "trendsHome"}, Case{3, true, "trendVote"}, Case{1, false, "trendsDetail"},
                          Case{1, true, "trendsDetail"}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.vote ? " vote" : ""));
        auto trend = TrendsTest::trend(51, 1);
        if (c.vote)
            trend->vote.option.resize(2);
        auto cell = listCell(c.type);
        cell->fillModelForHeight(trend);
        size_t before = events().size();
        cell->favAndShareContainerView()->wechatMomentTaped();
        kit::dispatch::drainBackground();
        settle();
        cell->favAndShareContainerView()->weiboTaped();
        kit::dispatch::drainBackground();
        settle();
        // With no configuration held the more control is review mode's "举报"; it opens the same sheet.
        cell->favAndShareContainerView()->moreButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        settle();
        EXPECT_EQ(eventsSince(before), (std::vector<kiv_test::Event>{{c.event, R"({"version_1":"wechatMoment"})"},
                                                                     {c.event, R"({"version_1":"weibo"})"},
                                                                     {c.event, R"({"version_1":"share"})"}}));
        // Close whatever the more control opened.
        if (auto presented = root_->presentedViewController())
            presented->dismissViewController(false);
        if (auto presented = nav_->presentedViewController())
            presented->dismissViewController(false);
        settle();
    }
}

// The detail picture variant composes its share picture in the background: the key window shows
// the progress indicator until the picture is ready and the share has gone.
TEST_F(TrendCellTest, AComposedSharePictureKeepsTheIndicatorUntilItIsReady)
{
    sandbox(kCellViewer);
    installTrendShareService();
    auto trend = TrendsTest::trend(61, 2);
    auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQThrendsImageDetailCell", 1);
    cell->fillModelForHeight(trend);
    auto window = kit::Application::sharedApplication().keyWindow();
    ASSERT_TRUE(window);
    size_t shared = kit::WeChatSDK::shared().outbox().requests().size();

    cell->quickShareWithType(2);
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(window));
    EXPECT_EQ(kit::WeChatSDK::shared().outbox().requests().size(), shared);
    ASSERT_TRUE(waitFor([&] {
        kit::dispatch::drainBackground();
        return kit::WeChatSDK::shared().outbox().requests().size() > shared;
    }));
    settle();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(window));
}

} // namespace
