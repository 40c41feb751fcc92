// Composing a picture trend end to end against the sandbox: the goods-marking preview with its
// goods panel, the trend composer with its vote block and the options editor, and the hand-off to
// the trends home that sends "/trend/add". Also the vote block alone and the composer's checks.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Controller/Publish/XQPublishCallVoteController.h"
#include "Controller/Publish/XQPublishTrendsViewController.h"
#include "Controller/Publish/XQPublishViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsPreviewViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Trends/XQGoodsGroupWarpView.h"
#include "core/XQDefaultModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// Runs the trend composer inside its own navigation controller, presented over the inherited one,
// with the trends home found through a static provider. Tests that expect a hand-over call
// installHome before publishing, and listen before the notices they count. Composers come from
// presentComposer, except in the full flow, which reaches one from the preview, and in the
// screenshot test, which builds its own windows.
class TrendComposeTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The provider is static and its lambda owns the home, so leaving it would keep that
        // screen alive and hand it to the next test, even one that needs to run without a home.
        XQPublishViewController::setTrendsHomeProvider(nullptr);
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    void releaseScreens() override
    {
        trendsHome_.reset();
        PublishTest::releaseScreens();
    }

    void installHome()
    {
        storageSandbox();
        trendsHome_ = XQThredsViewController::init();
        push(trendsHome_);
        auto home = trendsHome_;
        // The lambda captures a local pointer and not the fixture, so the provider keeps working
        // after releaseScreens resets trendsHome_.
        XQPublishViewController::setTrendsHomeProvider([home] { return home; });
    }

    // Counts the postings under this name in notices_. A name that was not posted reads as 0,
    // since the map adds a zero entry on access. The callback keeps the bare pointer, so pass a
    // string literal.
    void listen(const char* name)
    {
        tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            name, [this, name](const kit::Notification&) { ++notices_[name]; }));
    }

    static std::shared_ptr<kit::AlertController> visibleAlert() { return kiv_test::visibleAlert(); }

    // The visible alert's title (or its message when the title is empty), closing it.
    static std::string takeAlert() { return kiv_test::takeAlert().text(); }

    // Every tenth character is an emoji, which makes ways of counting differ: 500 characters are
    // 450 plain ones and 50 emoji, that is 550 UTF-16 units or 1550 UTF-8 bytes. A limit of 500
    // that counted either of those would refuse the text.
    static std::string characters(size_t n)
    {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += (i % 10 == 9) ? "👟" : "鞋";
        return text;
    }

    // Presents a composer without goods, holding the given number of pictures (0 is allowed) with
    // widths 120, 121 and so on. It replaces flow_, so dismiss an earlier composer before calling
    // again.
    std::shared_ptr<XQPublishTrendsViewController> presentComposer(size_t pictures)
    {
        std::vector<std::shared_ptr<XQTagImageModel>> images;
        for (size_t i = 0; i < pictures; ++i)
            images.push_back(tagged(int(120 + i), 160));
        auto composer = XQPublishTrendsViewController::initWithModelArray(images, std::nullopt);
        flow_ = kit::NavigationController::makeWithRootViewController(composer);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return composer;
    }

    std::shared_ptr<XQThredsViewController> trendsHome_;
    std::shared_ptr<kit::NavigationController> flow_;
    std::map<std::string, size_t> notices_;
    std::vector<kit::ObserverToken> tokens_;
};

TEST_F(TrendComposeTest, TheVoteBlockShowsItsOptionsAndReusesItsRows)
{
    auto module = XQPublishVoteModuleView::initWithMaxOption(6);
    EXPECT_DOUBLE_EQ(module->moduleHeight(), 60);
    EXPECT_EQ(module->callButton()->titleForState(kit::ControlState::normal).value_or(""), "添加投票");
    EXPECT_TRUE(module->clearButton()->isHidden());

    struct Step {
        std::vector<std::string> options;
        double height;
        const char* title;
    };
    // The option counts go 3, 4, 2, 4, so rows are created, taken away and brought back. The
    // heights are the 60 of the empty block plus 45 an option: 60 + 3 * 45 = 195.
    const Step steps[] = {
        {{"左脚", "右脚", "都要"}, 195, "编辑投票"},
        {{"一", "二", "三", "四"}, 240, "编辑投票"},
        {{"甲", "乙"}, 150, "编辑投票"},
        {{"A", "B", "C", "D"}, 240, "编辑投票"},
    };
    for (const auto& step : steps) {
        module->updateOptions(step.options);
        EXPECT_DOUBLE_EQ(module->moduleHeight(), step.height);
        EXPECT_EQ(module->callButton()->titleForState(kit::ControlState::normal).value_or(""), step.title);
        EXPECT_FALSE(module->clearButton()->isHidden());
        size_t shown = 0;
        for (size_t i = 0; i < module->optionViewArr().size(); ++i) {
            const auto& row = module->optionViewArr()[i];
            // Rows past the current options stay in the array but leave the view tree, which lets
            // a later, longer vote use them again.
            if (i < step.options.size()) {
                EXPECT_TRUE(row->superview());
                EXPECT_EQ(row->optionLabel()->text(), step.options[i]);
                EXPECT_EQ(row->optionLabel()->numberOfLines(), 1);
                ++shown;
            } else {
                EXPECT_FALSE(row->superview()) << "row " << i << " of a shorter vote";
            }
        }
        EXPECT_EQ(shown, step.options.size());
    }
    EXPECT_EQ(module->optionViewArr().size(), 4u) << "rows are reused, never more than were shown";

    // "清除": "取消" keeps the vote, "确定" empties it.
    module->clearTaped();
    ASSERT_TRUE(module->alertWindow());
    // leftTaped() returns the button's handler and the second pair of brackets runs it, so nothing
    // is tapped on screen.
    module->alertWindow()->leftTaped()();
    EXPECT_EQ(module->optionContentArr().size(), 4u);
    module->clearTaped();
    module->alertWindow()->rightTaped()();
    EXPECT_TRUE(module->optionContentArr().empty());
    EXPECT_TRUE(module->clearButton()->isHidden());
    EXPECT_EQ(module->callButton()->titleForState(kit::ControlState::normal).value_or(""), "添加投票");
}

TEST_F(TrendComposeTest, PublishChecksPicturesBeforeLengthAndCountsCharacters)
{
    installHome();
    listen("kNotificationPublishTaped");
    struct Case {
        const char* name;
        size_t pictures;
        size_t length;
        const char* refusal; // "" when handed over
    };
    // The first case breaks both rules, so its refusal shows which check runs first. The other two
    // sit on either side of the limit: 501 is refused, 500 goes through.
    const Case cases[] = {
        {"no picture and 600 characters", 0, 600, "请至少添加一张图片喔"},
        {"501 characters", 1, 501, "长度不超过500字"},
        {"500 characters with emoji", 1, 500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = presentComposer(c.pictures);
        composer->contentTextView()->setText(characters(c.length));
        const auto uploads = trendsHome_->uploadTrendsArray().size();
        composer->publishTaped();
        settle();
        // An accepted post shows no alert, and takeAlert then gives the empty text that the case
        // lists.
        EXPECT_EQ(takeAlert(), c.refusal);
        if (*c.refusal) {
            EXPECT_EQ(trendsHome_->uploadTrendsArray().size(), uploads);
            EXPECT_EQ(nav_->presentedViewController(), flow_) << "the screen stays";
            EXPECT_EQ(composer->contentTextView()->text(), characters(c.length));
            // A refused composer is still presented, so it is closed here to let the next case
            // present its own.
            flow_->dismissViewController(false);
            settle();
        } else {
            EXPECT_EQ(trendsHome_->uploadTrendsArray().size(), uploads + 1);
            EXPECT_FALSE(nav_->presentedViewController());
            // The count runs over all the cases, so 1 also shows that the two refusals posted
            // nothing.
            EXPECT_EQ(notices_["kNotificationPublishTaped"], 1u);
        }
    }
}

// installHome is not called, so publishing has no home to hand the trend to. Nothing may be lost
// then: the screen, the text and the vote stay, and no notice is posted.
TEST_F(TrendComposeTest, WithoutATrendsHomeTheComposerStaysWithEverything)
{
    listen("kNotificationPublishTaped");
    auto composer = presentComposer(2);
    composer->contentTextView()->setText("留着");
    composer->publishCallVoteControllerDidSave({"左", "右"});
    composer->publishTaped();
    settle();
    EXPECT_EQ(nav_->presentedViewController(), flow_);
    EXPECT_EQ(composer->contentTextView()->text(), "留着");
    EXPECT_EQ(composer->voteModule()->optionContentArr().size(), 2u);
    EXPECT_EQ(notices_["kNotificationPublishTaped"], 0u);
}

TEST_F(TrendComposeTest, TheVoteEditorOpensFromTheBlockAndItsSaveRedrawsIt)
{
    auto composer = presentComposer(1);
    const double before = composer->scrollHeight();
    // The event depends on whether a vote exists. The first round starts without one and its save
    // creates it, so the second round is reported as editVote.
    for (const char* expected : {"askVote", "editVote"}) {
        // The size before the call is the index of the first event the call adds; the assertion
        // below makes sure there is one.
        const auto eventsBefore = events().size();
        composer->publishVoteModuleViewWillCallVote();
        settle();
        ASSERT_GT(events().size(), eventsBefore);
        EXPECT_EQ(events()[eventsBefore],
                  (kiv_test::Event{"publishTrend", std::string(R"({"version_2":")") + expected + R"("})"}));
        auto editorFlow = std::dynamic_pointer_cast<kit::NavigationController>(flow_->presentedViewController());
        ASSERT_TRUE(editorFlow);
        auto editor = std::dynamic_pointer_cast<XQPublishCallVoteController>(editorFlow->topViewController());
        ASSERT_TRUE(editor);
        composer->publishCallVoteControllerDidSave({"左脚", "右脚", "都要"});
        editorFlow->dismissViewController(false);
        settle();
    }
    layOutWindow();
    // The same three options were saved twice, yet the height grows only once: 3 rows of 45 make
    // 135.
    EXPECT_DOUBLE_EQ(composer->scrollHeight(), before + 3 * 45);
    // The link-goods button sits under the vote block.
    EXPECT_NEAR(composer->linkGoodsButton()->frame().origin.y,
                composer->voteModule()->frame().origin.y + composer->voteModule()->frame().size.height + 10, 0.5);
}

// The whole flow as a member goes through it, down to the request the sandbox receives.
TEST_F(TrendComposeTest, FromThePreviewToTheTrendAddRequest)
{
    installHome();
    listen("kNotificationPublishTaped");
    std::vector<std::shared_ptr<XQTagImageModel>> images = {tagged(300, 400, {tag("AJ1", 0.25, 0.5, 1)}),
                                                            tagged(400, 300, {tag("芝加哥", 0.6, 0.3, 0)})};
    auto preview = XQTrendsPreviewViewController::initWithTagImageArray(images);
    // Preview and composer share this navigation controller: after nextStep the composer is its
    // top screen, which is why one dismissal at the end closes both.
    flow_ = kit::NavigationController::makeWithRootViewController(preview);
    nav_->presentViewController(flow_, false);
    settle();
    layOutWindow();

    // "添加品牌" lists brands for an empty keyword; a brand lists its goods; a goods item closes the panel.
    auto module = preview->linkModule();
    module->show(0);
    settle();
    ASSERT_TRUE(waitFor([&] { return !module->searchController()->isLoading(); }));
    settle();
    // auto makes a copy, so the iterator into brands stays valid while choosing a brand loads new
    // results into the search controller.
    auto brands = module->searchController()->brands();
    ASSERT_FALSE(brands.empty());
    auto nike = std::find_if(brands.begin(), brands.end(), [](const auto& b) { return b.brandName == "Nike"; });
    ASSERT_NE(nike, brands.end());
    module->goodsSearchViewControllerDidSelectBrand(*nike);
    settle();
    ASSERT_TRUE(waitFor([&] { return !module->searchController()->isLoading(); }));
    settle();
    ASSERT_FALSE(module->searchController()->goods().empty());
    // Copied, because front() refers into the result list and the title is compared again in the
    // composer and in the sent request.
    const ATGoodsModel picked = module->searchController()->goods().front();
    module->goodsSearchViewControllerDidSelectGoods(picked);
    settle();
    module->showPriceInput();
    settle();
    // typeText is given no field, so showPriceInput must have put the focus on the price before
    // this.
    ASSERT_TRUE(kit::testing::typeText("1299"));
    module->confirmButtonTaped();
    settle();
    EXPECT_EQ(module->goodsModel().userPrice, "1299");

    preview->nextStep();
    settle();
    auto composer = std::dynamic_pointer_cast<XQPublishTrendsViewController>(flow_->topViewController());
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->goodsGroupView()->goodsModelArray().size(), 1u);
    EXPECT_EQ(composer->goodsGroupView()->goodsModelArray()[0].title, picked.title);

    // A three-option vote, one option cut to 15 characters with its alert.
    composer->publishVoteModuleViewWillCallVote();
    settle();
    layOutWindow();
    auto editorFlow = std::dynamic_pointer_cast<kit::NavigationController>(flow_->presentedViewController());
    ASSERT_TRUE(editorFlow);
    auto editor = std::dynamic_pointer_cast<XQPublishCallVoteController>(editorFlow->topViewController());
    ASSERT_TRUE(editor);
    // The loop below types into rows 0, 1 and 2, so the third row has to be added and laid out
    // before its cell is looked up.
    editor->publishCallVoteCellWillAddOption();
    settle();
    layOutWindow();
    // The third text has 16 characters. Saving cuts it to 15, so the final 六 is missing from the
    // request further down.
    const char* typed[] = {"左脚", "右脚", "一二三四五六七八九十一二三四五六"};
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<XQPublishCallVoteCell>(
            editor->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        cell->optionField()->becomeFirstResponder();
        ASSERT_TRUE(kit::testing::typeText(typed[row]));
    }
    editor->saveTaped();
    settle();
    EXPECT_EQ(takeAlert(), "投票名称不能超过15个字");
    settle();
    // The alert only reports the cut: the save goes through with all three options.
    ASSERT_EQ(composer->voteModule()->optionContentArr().size(), 3u);

    // Two mentioned members, picked in this order.
    std::vector<ATUsersModel> mentioned(2);
    // 10003 comes before 10002, so a list sorted by id would fail the comparison of atUserIds
    // below.
    mentioned[0].userId = 10003;
    mentioned[0].userName = "鞋友10003";
    mentioned[1].userId = 10002;
    mentioned[1].userName = "鞋友10002";
    composer->atContainerView()->addUserInfo(mentioned);
    settle();

    composer->contentTextView()->setText(characters(500));
    composer->publishTaped();
    settle();
    EXPECT_FALSE(nav_->presentedViewController()) << "one dismissal closes preview and composer";
    EXPECT_EQ(notices_["kNotificationPublishTaped"], 1u);
    ASSERT_EQ(trendsHome_->uploadTrendsArray().size(), 1u);
    auto upload = trendsHome_->uploadTrendsArray().back();
    // The upload can finish after the composer has closed, so the test waits for its published
    // trend before it looks at the requests.
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));
    auto sent = sentParams("/trend/add");
    ASSERT_EQ(sent.size(), 1u);
    // Vote titles, goods and images are sent as strings that hold JSON, so they are parsed first;
    // atUserIds is a plain array. Comparing parsed values also keeps spacing out of the result.
    EXPECT_EQ(kit::Json::parse(sent[0]["voteTitles"].get<std::string>()),
              kit::Json::parse(R"(["左脚","右脚","一二三四五六七八九十一二三四五"])"));
    EXPECT_EQ(sent[0]["content"], characters(500));
    auto goods = kit::Json::parse(sent[0]["goods"].get<std::string>());
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0]["goodsTitle"], picked.title);
    EXPECT_EQ(goods[0]["brandName"], "Nike");
    EXPECT_EQ(goods[0]["userPrice"], "1299");
    auto sentImages = kit::Json::parse(sent[0]["images"].get<std::string>());
    ASSERT_EQ(sentImages.size(), 2u);
    EXPECT_EQ(sentImages[0]["tagList"][0]["tagName"], "AJ1");
    EXPECT_EQ(sentImages[1]["tagList"][0]["tagName"], "芝加哥");
    EXPECT_EQ(sent[0]["atUserIds"], kit::Json::parse(R"(["10003","10002"])"));
}

// Each width gets a window of its own, made after its preset is in force. Goods, vote and text are
// set directly, without going through the preview or the editor.
TEST_F(TrendComposeTest, ScreenshotsOfTheComposerWithSixPicturesAVoteAndGoods)
{
    const struct {
        const char* preset;
        int width;
    } widths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};
    for (const auto& w : widths) {
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        auto root = kit::create<kit::ViewController>();
        auto nav = kit::NavigationController::makeWithRootViewController(root);
        auto window = kit::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
        std::vector<std::shared_ptr<XQTagImageModel>> images;
        for (int i = 0; i < 6; ++i)
            images.push_back(tagged(1500, 1500 - 100 * i));
        ATGoodsModel goods;
        goods.brandName = "Air Jordan";
        goods.title = "AJ1 芝加哥配色";
        goods.userPrice = "1299";
        auto composer = XQPublishTrendsViewController::initWithModelArray(images, goods);
        auto flow = kit::NavigationController::makeWithRootViewController(composer);
        nav->presentViewController(flow, false);
        settle();
        composer->publishCallVoteControllerDidSave({"左脚", "右脚", "都要"});
        composer->contentTextView()->setText("今天入手的新鞋，上脚很舒服 👟");
        composer->textViewDidChange(*composer->contentTextView());
        settle();
        std::string path = std::string(PUBLISH_SHOTS_DIR) + "/trend-compose-" + std::to_string(w.width) + ".png";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, path), 0);
        flow->dismissViewController(false);
        settle();
        // The window is local to this round; hiding it clears the way for the next width's window.
        window->setHidden(true);
    }
}

// Records the link requests a goods row passes on.
class LinkRequests final : public XQGoodsButtonGroupViewDelegate {
public:
    void goodsButtonGroupViewLinkGoods() override { ++requests; }
    // Counted to show that it stays at 0: the row handles the count itself and does not pass this
    // call on.
    void goodsButtonGroupViewGoodsCountChanged(int64_t) override { ++countNotices; }
    int requests = 0;
    int countNotices = 0;
};

TEST_F(TrendComposeTest, TheGoodsRowCountsItsGoodsAndPassesLinkRequestsOn)
{
    auto row = XQGoodsGroupWarpView::initWithMaxNum(6, false);
    EXPECT_EQ(row->goodsLabel()->text(), "标识物品");
    EXPECT_EQ(row->goodsCountLabel()->text(), "0 / 6");
    row->goodsButtonGroupViewLinkGoods(); // no delegate: dropped
    auto requests = std::make_shared<LinkRequests>();
    row->setDelegate(requests);
    ATGoodsModel goods;
    goods.brandName = "Nike";
    goods.title = "Air Max 90";
    // Linking the same goods twice gives two entries: duplicates are not merged.
    row->goodsGroupView()->linkNewGoods(goods);
    row->goodsGroupView()->linkNewGoods(goods);
    EXPECT_EQ(row->goodsModelArray().size(), 2u);
    row->goodsButtonGroupViewGoodsCountChanged(2);
    EXPECT_EQ(row->goodsCountLabel()->text(), "2 / 6");
    row->goodsButtonGroupViewLinkGoods();
    EXPECT_EQ(requests->requests, 1);
    EXPECT_EQ(requests->countNotices, 0) << "the count is the row's own business";
}

} // namespace
