#include "tests/Controller/Login/LoginFixture.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerLayer.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQQuickLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "tests/support/NamedScreen.h"
#include "View/Base/XQNews1TableViewCell.h"
#include "View/Base/XQNews2TableViewCell.h"
#include "View/Base/XQNewsTableViewCell.h"
#include "View/Trends/XQTrendsHotCategoryHottestTopicCell.h"
#include "core/ScreenRouter.h"
#include "kit/ui/Button.h"
#include <tuple>

namespace login_test {
namespace {

class QuickLoginTest : public LoginFlowTest {};

// With the guest format on, the landing is the guest screen. Its buttons wait for the opening
// animation; a landing whose animation the launch never asked for runs it when it appears, so it
// becomes usable all the same. Then each button opens its way in.
TEST_F(QuickLoginTest, LandingBecomesUsableWithoutTheLaunchAnimation)
{
    configure(false, true);
    openGuestFlow();
    auto landing = top<XQQuickLoginViewController>();
    ASSERT_TRUE(landing);
    EXPECT_TRUE(recorded("login", "loginPageA"));
    // settle() ran the animations through already: start over with a landing that just appeared.
    auto fresh = kit::create<XQQuickLoginViewController>();
    guestNav()->setViewControllers({fresh}, false);
    runUntilIdle();
    EXPECT_FALSE(fresh->animationDone());
    ASSERT_TRUE(tapView(fresh->phoneButton()));
    ASSERT_TRUE(tapView(fresh->tavuButton()));
    EXPECT_EQ(guestNav()->viewControllers().size(), 1u) << "taps during the animation do nothing";

    advance(3.2);
    EXPECT_FALSE(fresh->animationDone());
    ASSERT_TRUE(advanceUntil([&] { return fresh->animationDone(); }, 1.0));
    EXPECT_FALSE(fresh->albumView()->superview());
    advance(0.1);
    // The video plays through kit's media engine in the animate view.
    ASSERT_TRUE(fresh->player().currentItem()) << "the video ships with the program";
    EXPECT_EQ(fresh->playerLayer()->superlayer().get(), &fresh->animateView()->layer());
    EXPECT_EQ(fresh->playerLayer()->videoGravity(), kit::VideoGravity::resizeAspectFill);
    EXPECT_EQ(fresh->player().rate(), 1);
    ASSERT_TRUE(waitFor([&] { return fresh->player().currentItem()->status() != kit::PlayerItemStatus::unknown; }));
    EXPECT_EQ(fresh->player().currentItem()->status(), kit::PlayerItemStatus::readyToPlay);
    advance(0.5);
    EXPECT_TRUE(fresh->player().currentImage()) << "its frames show";

    ASSERT_TRUE(tapView(fresh->phoneButton()));
    settle();
    EXPECT_TRUE(top<XQLoginViewController>());
    guestNav()->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapView(fresh->tavuButton()));
    settle();
    EXPECT_TRUE(top<XQTavuLoginController>());
    guestNav()->popViewControllerAnimated(false);
    settle();

    // The WeChat button logs a known account in.
    kit::SocialAccount account;
    account.usid = "wx-open-10001";
    account.accessToken = "at";
    account.refreshToken = "rt";
    identities_["wxsession"] = account;
    ASSERT_TRUE(tapView(fresh->wechatButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    EXPECT_EQ(guestNav(), nullptr);
    EXPECT_EQ(sentParams("/users/authorize").at(0).value("type", ""), "weixin");
}

// The landing pauses its video when the application resigns and resumes it when it comes back.
TEST_F(QuickLoginTest, VideoFollowsTheApplicationState)
{
    configure(false, true);
    openGuestFlow();
    auto landing = top<XQQuickLoginViewController>();
    ASSERT_TRUE(landing);
    ASSERT_TRUE(landing->animationDone());
    EXPECT_EQ(landing->player().rate(), 1);
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationWillResignActiveNotification);
    runUntilIdle();
    EXPECT_EQ(landing->player().rate(), 0);
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
    runUntilIdle();
    EXPECT_EQ(landing->player().rate(), 1);
}

class LoginBoxTest : public LoginFlowTest {
public:
    std::shared_ptr<kit::View> boxButton(const std::string& text)
    {
        return kit::testing::findViewByText(XQLoginBoxViewController::shareInstance()->loginBox(), text);
    }
};

// A screen raises the box for a guest: every button closes it and opens its way in on that
// screen's navigation stack; the veil only closes it; without a raising screen nothing opens.
TEST_F(LoginBoxTest, ButtonsOpenTheWaysInOnTheRaisingScreen)
{
    configure(false, false);
    openGuestFlow();
    auto content = kit::create<NamedScreen>("XQNewsContentViewController");
    push(content);
    auto box = XQLoginBoxViewController::shareInstance();
    EXPECT_FALSE(box->socialLabel()->isHidden());

    struct Case {
        const char* button; // a title, or an icon's identifier
        std::function<bool(LoginBoxTest&)> opened;
    };
    const Case cases[] = {
        {"登录", [](LoginBoxTest& t) { return t.top<XQLoginViewController>() != nullptr; }},
        {"注册", [](LoginBoxTest& t) { return t.top<XQRegisterViewController>() != nullptr; }},
        {"login_tavu", [](LoginBoxTest& t) { return t.top<XQTavuLoginController>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        box->setTopController(content);
        box->show();
        settle();
        EXPECT_FALSE(box->window()->isHidden());
        auto button = boxButton(c.button);
        if (!button)
            button = kit::testing::findViewByIdentifier(box->loginBox(), c.button);
        ASSERT_TRUE(tapView(button));
        settle();
        EXPECT_TRUE(box->window()->isHidden());
        EXPECT_TRUE(c.opened(*this));
        guestNav()->popToViewController(content, false);
        settle();
    }

    // Taps while the box fades in reach no button.
    box->setTopController(content);
    box->show();
    runUntilIdle();
    advance(0.1);
    EXPECT_FALSE(tapView(boxButton("注册"))) << "the fading box took the tap";
    settle();
    EXPECT_EQ(top<NamedScreen>(), content);
    EXPECT_FALSE(box->window()->isHidden());
    box->hide();
    settle();

    // The veil closes the box and opens nothing.
    box->show();
    settle();
    kit::testing::tapAt(box->window(), {20, 100});
    runUntilIdle();
    settle();
    EXPECT_TRUE(box->window()->isHidden());
    EXPECT_EQ(top<NamedScreen>(), content);

    // The raising screen went away: the box closes and opens nothing.
    guestNav()->popViewControllerAnimated(false);
    settle();
    content.reset();
    box->show();
    settle();
    ASSERT_TRUE(tapView(boxButton("登录")));
    settle();
    EXPECT_TRUE(box->window()->isHidden());
    EXPECT_TRUE(top<XQGuestViewController>());

    // The QQ icon starts the social login on the raising screen.
    kit::SocialAccount account;
    account.usid = "qq-open-new";
    account.accessToken = "at";
    identities_["qq"] = account;
    auto reader = kit::create<NamedScreen>("XQPostsWarpViewController");
    push(reader);
    box->setTopController(reader);
    box->show();
    settle();
    ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(box->loginBox(), "login_qq")));
    ASSERT_TRUE(waitForAnswers("/users/authorize"));
    settle();
    EXPECT_EQ(sentParams("/users/authorize").at(0).value("type", ""), "qq");
}

// Built before any configuration arrived (store-review mode), the box hides its social row.
TEST_F(LoginBoxTest, ReviewModeHidesTheSocialRow)
{
    auto box = XQLoginBoxViewController::shareInstance();
    EXPECT_TRUE(box->socialLabel()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByIdentifier(box->loginBox(), "login_weixin")->isHidden());
    configure(false, false);
    EXPECT_TRUE(XQLoginBoxViewController::shareInstance()->socialLabel()->isHidden()) << "read once";
}

class GuestHomeTest : public LoginFlowTest {};

// The guest home asks for its recommendations once at load and lays them out in its sections;
// the overlay's register button brings the navigation bar back, its login button keeps it hidden.
TEST_F(GuestHomeTest, RecommendationsAndOverlay)
{
    openGuestFlow();
    auto home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(recorded("login", "loginPageB"));
    ASSERT_TRUE(waitForAnswers("/client/guestRecommend"));
    settle();
    EXPECT_EQ(sentParams("/client/guestRecommend").at(0), params(kit::Json{{"lastId", ""}}));
    auto table = home->tableView();
    EXPECT_EQ(home->numberOfSectionsInTableView(*table), 6);
    EXPECT_EQ(home->numberOfRowsInSection(*table, 1), home->hotNewsModel() ? 1 : 0);
    EXPECT_EQ(home->numberOfRowsInSection(*table, 5), static_cast<int64_t>((home->trendArray().size() + 1) / 2));
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
    // The sandbox lists the releases themselves as the calendar: the header's calendar entry
    // counts them, beside the identify entry.
    ASSERT_TRUE(home->sellModel());
    EXPECT_EQ(home->sellModel()->count, 14);
    EXPECT_TRUE(kit::testing::findViewByText(table, "14")) << "the calendar entry with its count";

    ASSERT_TRUE(tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), "注册")));
    settle();
    EXPECT_FALSE(guestNav()->isNavigationBarHidden());
    guestNav()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
    ASSERT_TRUE(tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), "登录")));
    settle();
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
}

// The news rows are the news cells of their article's kind, filled with the article, each as high
// as its design measures it (kept in the article, so the next ask measures nothing).
TEST_F(GuestHomeTest, NewsRowsShowTheirKindsCellAtItsMeasuredHeight)
{
    openGuestFlow();
    auto home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitForAnswers("/client/guestRecommend"));
    settle();
    auto& table = *home->tableView();
    ASSERT_TRUE(home->hotNewsModel());
    const auto& rest = home->dataSource()->modelArray();
    ASSERT_GE(rest.size(), 3u) << "the sample news has one article of each kind after the first";
    struct Row {
        kit::IndexPath path;
        ATNewsModel news;
    };
    std::vector<Row> rows{{kit::IndexPath::forRow(0, 1), *home->hotNewsModel()}};
    for (int64_t r = 0; r < 3; ++r)
        rows.push_back({kit::IndexPath::forRow(r, 4), *rest[static_cast<size_t>(r)].as<ATNewsModel>()});
    const char* kinds[] = {"XQNewsTableViewCell", "XQNews1TableViewCell", "XQNews2TableViewCell"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.news.title);
        auto cell = std::dynamic_pointer_cast<XQNewsBaseCell>(home->cellForRowAtIndexPath(table, row.path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), kinds[row.news.type]);
        EXPECT_EQ(cell->titleLabel()->text(), row.news.title);
        double height = *home->heightForRowAtIndexPath(table, row.path);
        // The height the design measures for this article, on a cell of its own.
        std::shared_ptr<XQNewsBaseCell> measuring;
        switch (row.news.type) {
        case 1: measuring = kit::create<XQNews1TableViewCell>(kit::TableViewCellStyle::defaultStyle, "m"); break;
        case 2: measuring = kit::create<XQNews2TableViewCell>(kit::TableViewCellStyle::defaultStyle, "m"); break;
        default: measuring = XQNewsTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "m"); break;
        }
        if (row.news.type != 0)
            measuring->fillNewsForHeight(row.news);
        EXPECT_DOUBLE_EQ(height, measuring->measuredHeight());
        EXPECT_NE(height, 90.0);
    }
    EXPECT_GT(home->hotNewsModel()->height, 0) << "kept in the article";
    // A picture row (kind 1) is taller than a plain one; every row stands at its height on screen.
    table.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(rows[0].path).height(), home->hotNewsModel()->height);
}

// Where the guest taps: the hottest topics open by their kind (a forum topic its posts, a trend its
// detail without the guest flag, any other kind asks the guest to log in), the two entries over the
// news open the release calendar and the identify home, and a trend card opens its trend as a guest,
// recorded as one of the hot pair or a further trend.
TEST_F(GuestHomeTest, TopicsEntriesAndTrendsOpenWhereTapped)
{
    sandbox().server().store().update("trend", [](kit::Json& doc) {
        kit::Json topics = kit::Json::array();
        const std::pair<int, int64_t> kinds[] = {{2, 501}, {1, 7002}, {0, 7003}, {5, 7004}};
        for (auto [type, unionId] : kinds)
            topics.push_back({{"topicHotId", 7100 + unionId % 100}, {"title", "#话题" + std::to_string(unionId) + "#"},
                              {"url", ""}, {"type", type}, {"unionId", unionId}});
        doc["topicHot"] = topics;
    });
    std::vector<std::pair<std::string, kit::Json>> opened;
    for (std::string name : {"XQPostsWarpViewController", "XQTrendsDetailViewController", "XQSellCalendarController",
                             "XQIdentifyHomeController"}) {
        ScreenRouter::shared().registerScreen(name, [&opened, name](const kit::Json& parameters) {
            opened.emplace_back(name, parameters);
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>(name));
        });
    }
    openGuestFlow();
    auto home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitForAnswers("/client/guestRecommend"));
    settle();
    auto table = home->tableView();
    auto back = [&] {
        guestNav()->popToViewController(home, false);
        settle();
    };
    auto lastEvent = [&] { return events().empty() ? Event{} : events().back(); };

    // The topics, in the cell of section 2.
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 2), kit::TableViewScrollPosition::top, false);
    settle();
    auto topics = std::dynamic_pointer_cast<XQTrendsHotCategoryHottestTopicCell>(
        table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(topics);
    struct TopicCase {
        std::shared_ptr<kit::View> where;
        std::string opens; // empty: nothing opens
        kit::Json parameters;
    };
    std::vector<TopicCase> cases{
        {topics->leftImageView(), "XQPostsWarpViewController", kit::Json{{"forumId", 501}}},
        {topics->rowButton(1), "XQTrendsDetailViewController", kit::Json{{"trendId", 7002}}},
        {topics->rowButton(2), "", {}},
        {topics->rowButton(3), "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens.empty() ? "a topic of no known kind" : c.opens);
        opened.clear();
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(tapView(c.where));
        settle();
        EXPECT_EQ(lastEvent(), (Event{"infoPage", R"({"version_2":"topic"})"}));
        if (c.opens.empty()) {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(toastShown("请先登录"));
            EXPECT_EQ(top<XQGuestViewController>(), home);
            dismissToasts();
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.opens);
        for (const auto& [key, value] : c.parameters.items())
            EXPECT_EQ(opened[0].second[key], value) << key;
        EXPECT_FALSE(opened[0].second.value("guest", false)) << "a topic's trend opens for a member";
        EXPECT_TRUE(top<NamedScreen>());
        back();
    }

    // The entries in section 1's header, at the top of the list.
    table->setContentOffset({0, -table->contentInset().top});
    settle();
    for (auto [image, opens, value] : {std::tuple{"22_sellCalendar_enter", "XQSellCalendarController", "calendar"},
                                       std::tuple{"22_identify_enter", "XQIdentifyHomeController", "identify"}}) {
        SCOPED_TRACE(opens);
        opened.clear();
        auto picture = kit::Image::named(image);
        auto entries = kit::testing::findViews(table, [picture](const kit::View& v) {
            auto button = dynamic_cast<const kit::Button*>(&v);
            return button && button->backgroundImageForState(kit::ControlState::normal) == picture;
        });
        ASSERT_EQ(entries.size(), 1u);
        ASSERT_TRUE(tapView(entries[0]));
        settle();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, opens);
        EXPECT_EQ(lastEvent(), (Event{"infoPage", std::string(R"({"version_2":")") + value + "\"}"}));
        back();
    }

    // A card of the hot pair, then one of the further trends.
    ASSERT_FALSE(home->trendArray().empty());
    for (auto [path, value] : {std::pair{kit::IndexPath::forRow(0, 3), "trend"},
                               std::pair{kit::IndexPath::forRow(0, 5), "moreTrend"}}) {
        SCOPED_TRACE(value);
        opened.clear();
        table->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::top, false);
        settle();
        auto cell = std::dynamic_pointer_cast<XQTrendsRecommendCell>(table->cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tapView(cell->card(1).trendsView));
        settle();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, "XQTrendsDetailViewController");
        EXPECT_EQ(opened[0].second["guest"], true);
        EXPECT_EQ(lastEvent(), (Event{"infoPage", std::string(R"({"version_2":")") + value + "\"}"}));
        back();
    }
}

class FormFieldTest : public LoginFlowTest {};

// The eye button shows and hides the password and records "display" under the screen's name (and
// nothing under any other name); the alignment gutter defaults to 45 points.
TEST_F(FormFieldTest, EyeButtonAndGutter)
{
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    auto field = login->passwordTextField();
    EXPECT_TRUE(field->isSecureTextEntry());
    ASSERT_TRUE(tapView(field->seeButton()));
    EXPECT_FALSE(field->isSecureTextEntry());
    ASSERT_TRUE(tapView(field->seeButton()));
    EXPECT_TRUE(field->isSecureTextEntry());
    size_t displays = 0;
    for (const auto& e : events())
        displays += e == Event{"generalLogin", R"({"version_1":"display"})"} ? 1 : 0;
    EXPECT_EQ(displays, 2u);

    auto other = XQPasswordTextField::make();
    other->setKeyName("elsewhere");
    other->seeButtonTaped();
    EXPECT_FALSE(other->isSecureTextEntry());
    EXPECT_FALSE(recorded("elsewhere", "display"));

    EXPECT_EQ(other->alignmentRectInsets().left, -45);
    other->setAliementsInsets({0, -35, 0, 0});
    EXPECT_EQ(other->alignmentRectInsets().left, -35);
    other->setAliementsInsets({0, 0, 0, 0});
    EXPECT_EQ(other->alignmentRectInsets().left, -45);
}

// The password field's clear button, tapped while editing, empties the field: its action, made
// while the field is set up, reaches the field.
TEST_F(FormFieldTest, ClearButtonEmptiesThePassword)
{
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    auto field = login->passwordTextField();
    type(field, "secret12");
    ASSERT_EQ(field->text(), "secret12");
    auto clear = field->clearButton();
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->superview(), field);
    ASSERT_TRUE(tapView(clear));
    EXPECT_EQ(field->text(), "");
}

} // namespace
} // namespace login_test

namespace login_test {
namespace {

// The release count on the calendar entry follows the screen's pixel size and the count's size.
TEST(GuestHomeCountLabel, FontAndOffsetsByScreenAndCount)
{
    const double w = 100, h = 50;
    struct Case {
        kit::Size pixels;
        int64_t count;
        double fontSize;
        double left;
        double top;
    };
    const Case cases[] = {
        {{750, 1334}, 12345, 12.1, w * 38 / 140, h * 49 / 80}, {{750, 1334}, 23456, 12.1, w * 37 / 140, h * 49 / 80},
        {{750, 1334}, 9999, 14.3, w * 39 / 140, h * 48 / 80},  {{1242, 2208}, 10000, 14.4, w * 38 / 140, h * 49 / 80},
        {{1242, 2208}, 42, 15.6, w * 39 / 140, h * 48 / 80},   {{640, 1136}, 20000, 10, w * 37 / 140, h * 48 / 80},
        {{640, 960}, 5, 12, w * 39 / 140, h * 48 / 80},        {{828, 1792}, 12345, 13, w * 39 / 140, h * 48 / 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " on " + std::to_string(c.pixels.width));
        auto place = XQGuestViewController::countLabelPlacement(c.count, c.pixels, w, h);
        EXPECT_DOUBLE_EQ(place.fontSize, c.fontSize);
        EXPECT_DOUBLE_EQ(place.left, c.left);
        EXPECT_DOUBLE_EQ(place.top, c.top);
    }
}

} // namespace
} // namespace login_test
