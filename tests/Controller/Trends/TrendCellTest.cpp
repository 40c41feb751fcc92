// The large trend row: how its height follows text, goods and reply lines at every width, and what
// its bar, avatar and delete control do (likes, shares with their events, the progress indicator
// around a composed share picture).
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Trends/XQTrendShareAdapter.h"
#include "ui/XQActionSheetView.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsReplyCell.h"
#include "core/KQUserManager.h"
#include "kit/base/Dispatch.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "kit/testing/Touch.h"
#include "ui/XQFollowButtonView.h"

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
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "今天入手的新鞋，上脚很舒服。";
    kiv_test::forEachScreenWidth([&](double w) {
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
    });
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
    // Its text is never cut: at 0 it reads the whole zero text, and it stays over the picture.
    for (int64_t count : {int64_t(0), int64_t(4), int64_t(128)}) {
        SCOPED_TRACE(count);
        bar->setFavState(count, count > 0);
        cell->favOutsideView()->layoutIfNeeded();
        const auto label = bar->favOutsideLabel();
        EXPECT_EQ(label->text(), count ? std::to_string(count) : "like");
        EXPECT_GE(label->frame().size.width + 0.01, label->intrinsicContentSize().width);
        EXPECT_LE(cell->favOutsideView()->frame().maxX(), cell->midView()->bounds().size.width);
    }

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

// A point of `label` (in its window) on its first link, found by probing the label's middle lines.
std::optional<kit::Point> cellTestLinkPoint(const kit::AttributedLabel& label)
{
    for (double y = 2; y < label.bounds().height(); y += 4)
        for (double x = 1; x < label.bounds().width(); x += 2)
            if (auto link = label.linkAtPoint({x, y}); link && link->range == label.links().front().range)
                return label.convertPoint({x, y}, nullptr);
    return std::nullopt;
}

// A mention tapped on a trend row and on a reply row opens the member its link names, read exactly
// (through a float 16777217 would open 16777216); a link text that is no member id opens nothing.
// Each row sits in the window and the finger taps the mention's place; the link's text is laid over
// the mention, as a link of a server's own making would be.
TEST_F(TrendCellTest, MentionTapsOpenExactlyTheMemberTheLinkNames)
{
    sandbox(kCellViewer);
    auto trendHost = std::make_shared<TrendCellHost>();
    auto trendRow = listCell(0);
    trendRow->setDelegate(trendHost);
    auto trend = TrendsTest::trend(41, 0, 10002);
    ATUsersModel mentioned;
    mentioned.userId = 16777217;
    mentioned.userName = "阿杰";
    trend->atUserIds = {mentioned};
    trend->content = "一起看鞋";
    trendRow->fillModelForHeight(trend);

    struct ReplyHost : XQTrendsReplyCellDelegate {
        std::vector<std::string> calls;
        void enterMyPage(const ATUsersModel& user) override
        {
            calls.push_back("member " + std::to_string(user.userId));
        }
    };
    auto replyHost = std::make_shared<ReplyHost>();
    auto replyRow = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsReplyCell");
    replyRow->setDelegate(replyHost);
    replyRow->setContainerView(root_->view());
    auto reply = std::make_shared<ATTrendReplyModel>();
    reply->trendId = 41;
    reply->trendReplyId = 77;
    reply->content = "鞋底很软";
    reply->userInfo.userId = 10002;
    reply->userInfo.userName = "潮流小鹿";
    reply->atUserIds = {mentioned};
    replyRow->fillModel(reply);

    const double width = root_->view()->bounds().width();
    // Below the navigation bar, which would take the touches.
    trendRow->setFrame({0, 100, width, trendRow->cellHeight()});
    replyRow->setFrame({0, 100 + trendRow->cellHeight(), width, 200});
    root_->view()->addSubview(trendRow);
    root_->view()->addSubview(replyRow);
    for (const std::shared_ptr<kit::View>& row :
         {std::shared_ptr<kit::View>(trendRow), std::shared_ptr<kit::View>(replyRow)}) {
        row->setNeedsLayout();
        row->layoutIfNeeded();
    }
    settle();
    auto trendLabel = trendRow->contentLabel();
    auto replyLabel = replyRow->contentLabel();
    ASSERT_EQ(trendLabel->links().size(), 1u);
    ASSERT_EQ(replyLabel->links().size(), 1u);
    auto trendPoint = cellTestLinkPoint(*trendLabel);
    auto replyPoint = cellTestLinkPoint(*replyLabel);
    ASSERT_TRUE(trendPoint && replyPoint);
    const kit::TextRange trendMention = trendLabel->links().front().range;
    const kit::TextRange replyMention = replyLabel->links().front().range;

    // The links as the rows made them.
    kit::testing::tapAt(window_, *trendPoint);
    kit::testing::tapAt(window_, *replyPoint);
    settle();
    EXPECT_EQ(trendHost->calls, std::vector<std::string>{"member 16777217"});
    EXPECT_EQ(replyHost->calls, std::vector<std::string>{"member 16777217"});

    struct Case {
        std::string text;
        std::optional<int32_t> member;
    };
    for (const Case& c : {Case{"16777216", 16777216}, Case{"16777217", 16777217}, Case{"2147483647", 2147483647},
                          Case{"4294977297", std::nullopt} /* 2^32 + 10001 */, Case{"1e4", std::nullopt},
                          Case{"", std::nullopt}, Case{"12a", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        trendHost->calls.clear();
        replyHost->calls.clear();
        size_t before = events().size();
        trendLabel->addLinkToPhoneNumber(c.text, trendMention); // a later link lies over the earlier
        replyLabel->addLinkToPhoneNumber(c.text, replyMention);
        kit::testing::tapAt(window_, *trendPoint);
        kit::testing::tapAt(window_, *replyPoint);
        settle();
        auto expected = c.member ? std::vector<std::string>{"member " + std::to_string(*c.member)}
                                 : std::vector<std::string>{};
        EXPECT_EQ(trendHost->calls, expected);
        EXPECT_EQ(replyHost->calls, expected);
        auto since = eventsSince(before);
        EXPECT_EQ(std::count(since.begin(), since.end(), kiv_test::Event{"trendsHome", R"({"version_1":"atUser"})"}),
                  c.member ? 1 : 0);
    }
    trendRow->removeFromSuperview();
    replyRow->removeFromSuperview();
}

// The reply sheet offers the blacklist to the trend's owner for another member's reply; "another"
// is decided on the exact login id: 16777217 may blacklist the writer 16777216, 16777216 may not
// blacklist itself, and a login id that is no member id is nobody's.
TEST_F(TrendCellTest, ReplySheetOffersTheBlacklistByTheExactLoginId)
{
    sandbox(kCellViewer);
    installTrendShareService();
    struct OwnerHost : XQTrendsReplyCellDelegate {
        bool isOwner() override { return true; }
    };
    auto host = std::make_shared<OwnerHost>();
    struct Case {
        std::string login;
        int32_t writer;
        bool offered;
    };
    for (const Case& c : {Case{"16777217", 16777216, true}, Case{"16777216", 16777216, false},
                          Case{"16777216", 16777217, true}, Case{"2147483647", 2147483647, false},
                          Case{"4294977297", 10001, true} /* 2^32 + 10001 is not 10001 */, Case{"1e4", 10000, true}}) {
        SCOPED_TRACE(c.login + " / " + std::to_string(c.writer));
        KQUserManager::sharedInstance().loginUser()->userId = c.login;
        auto row = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsReplyCell");
        row->setDelegate(host);
        row->setContainerView(root_->view());
        auto reply = std::make_shared<ATTrendReplyModel>();
        reply->trendId = 41;
        reply->trendReplyId = 77;
        reply->content = "鞋底很软";
        reply->userInfo.userId = c.writer;
        reply->userInfo.userName = "潮流小鹿";
        row->fillModel(reply);
        row->replyClickMore();
        auto sheet = row->actionSheetView();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->showRestrictButton, c.offered);
        if (c.offered)
            EXPECT_EQ(sheet->restrictUserId, c.writer);
        sheet->hideActionSheet();
        settle();
    }
}

// The follow control shows on another member's trend for a logged-in viewer who does not follow
// them; the viewer's own trend is found by the exact login id, so 16777217 may follow 16777216 and
// a login id that is no member id owns no trend.
TEST_F(TrendCellTest, FollowShowsOnlyOnAnotherMembersTrendByTheExactLoginId)
{
    sandbox(kCellViewer);
    struct Case {
        std::string login; // the login record's id text; empty: logged out
        int32_t author;
        int64_t isFollow;
        uint64_t type;
        bool shown;
    };
    for (const Case& c : {Case{"16777216", 16777216, 0, 0, false}, Case{"16777217", 16777216, 0, 0, true},
                          Case{"16777216", 16777217, 0, 0, true}, Case{"2147483647", 2147483647, 0, 0, false},
                          Case{"4294977297", 10001, 0, 0, true} /* 2^32 + 10001 is not 10001 */,
                          Case{"1e4", 10000, 0, 0, true}, Case{"16777217", 16777216, 1, 0, false},
                          Case{"16777217", 16777216, 0, 1, false} /* the detail picture row has none */,
                          Case{"", 16777216, 0, 0, false}}) {
        SCOPED_TRACE(c.login + " / " + std::to_string(c.author));
        if (c.login.empty())
            KQUserManager::sharedInstance().logout();
        else {
            if (!KQUserManager::sharedInstance().loginUser())
                login(kCellViewer);
            KQUserManager::sharedInstance().loginUser()->userId = c.login;
        }
        auto cell = listCell(c.type);
        auto trend = TrendsTest::trend(41, 0, c.author);
        cell->fillModelForHeight(trend);
        auto button = cell->followButtonController()->followButtonView();
        button->setHidden(true);
        cell->updateFollowStatus(c.isFollow);
        EXPECT_EQ(!button->isHidden(), c.shown);
        if (c.shown)
            EXPECT_EQ(cell->followButtonController()->userId, c.author);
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
