// Naming a goods item: the search list's rows, the link-goods module (its inline cells, its input
// panel and the way each action fills the item), and the link-goods screen that hands the item back.
// Against the sandbox, whose brand and goods search answers with its sample catalogue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/LinkGoods/XQGoodsSearchViewController.h"
#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Controller/Publish/XQPublishTrendsViewController.h"
#include "Controller/Trends/XQTrendsPreviewViewController.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Trends/XQTrendsImageSliceView.h"
#include "View/Goods/XQLinkGoodsSearchCell.h"
#include "core/KQUtilFiles.h"
#include "core/XQHttpManager.h"
#include "core/XQTheme.h"
#include "kit/net/HttpSession.h"
#include "sandbox/Server.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// Records the panel's open and close notices.
class PanelNotices final : public XQLinkGoodsControllerDelegate {
public:
    // Notices are kept in arrival order, so {true, false} reads as one opening followed by one
    // closing, and a second announcement of an already open panel would show up as an extra entry.
    void linkGoodsSearchBarDidShow(bool shown) override { notices.push_back(shown); }
    std::vector<bool> notices;
};

// Records the items the link-goods screen hands back.
class GoodsReceiver final : public XQLinkGoodsViewControllerDelegate {
public:
    void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) override
    {
        // Stores the pointer itself instead of a copy of the item, so a test can compare its
        // address with the module's own item.
        received.push_back(goods);
    }
    std::vector<std::shared_ptr<ATGoodsModel>> received;
};

// Holds one module at a time together with the recorder set as its delegate. Tests that loop over
// cases build a new module per pass, so they take the old view out of the root view and reset
// module_ before the next pass starts.
class LinkGoodsTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The screenshot tests switch the main screen to other sizes. The preset is global state,
        // so it is put back before the base class tears down, whatever the test did.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    void releaseScreens() override
    {
        // Drops the fixture's hold on the module before the base class lets go of the screens it
        // was placed on.
        module_.reset();
        PublishTest::releaseScreens();
    }

    // Builds a module, places it 64 points down in the root view at 375 by 140, and gives it a new
    // recorder. The returned pointer and module_ share ownership, so a test that wants the module
    // destroyed has to reset both.
    std::shared_ptr<XQLinkGoodsController> makeModule(int32_t containerType, bool dark = false)
    {
        module_ = XQLinkGoodsController::initWithIsDarkMode(dark);
        module_->setContainerType(containerType);
        module_->view()->setFrame({0, 64, 375, 140});
        root_->view()->addSubview(module_->view());
        // A new recorder per module means the notices start empty for every case, without any
        // clearing.
        notices_ = std::make_shared<PanelNotices>();
        module_->setDelegate(notices_);
        settle();
        return module_;
    }

    // Lets the fades end and waits for the search list's answer.
    void settleSearch()
    {
        settle();
        // Works on module_, not on a parameter, so a test that gets its module from a screen must
        // store it in module_ before calling this.
        auto list = module_->searchController();
        // An EXPECT, not an ASSERT: if the search never ends, the failure is recorded and the
        // caller's own checks still run.
        EXPECT_TRUE(waitFor([&] { return !list->isLoading(); }));
        settle();
    }

    static std::shared_ptr<kit::AlertController> visibleAlert() { return kiv_test::visibleAlert(); }

    static std::string takeAlertMessage() { return kiv_test::takeAlert().message; }

    static ATGoodsBrandsModel brand(int32_t id, const std::string& name)
    {
        ATGoodsBrandsModel model;
        model.goodsBrandId = id;
        model.brandName = name;
        return model;
    }

    static ATGoodsModel goods(const std::string& title, const std::string& brandName)
    {
        ATGoodsModel model;
        model.title = title;
        model.brandName = brandName;
        // An id that no expectation uses. When an item is chosen without a brand, the expected
        // brand id is 0, so a module that copied the id along with the brand name would be caught
        // by the 99.
        model.goodsBrandId = 99;
        return model;
    }

    // Second owner beside the local pointer that most tests keep. Resetting it alone does not
    // destroy the module while that local is in scope.
    std::shared_ptr<XQLinkGoodsController> module_;
    std::shared_ptr<PanelNotices> notices_;
};

// The same keys with the same values, in any order.
bool sameParams(const kit::Json& sent, const kit::Json& expected)
{
    // The size comparison is what catches surplus keys, because the loop below walks just the
    // expected ones. With equal sizes and every expected key found, the two key sets must be the
    // same.
    if (!sent.is_object() || !expected.is_object() || sent.size() != expected.size())
        return false;
    for (const auto& [key, value] : expected.items())
        if (!sent.contains(key) || sent[key] != value)
            return false;
    return true;
}

// A screen preset's name with its width in points. The width is repeated as a number because the
// tests compute expected frames from it and put it in the picture names.
struct Width {
    const char* preset;
    int width;
};
// Each entry must name a preset the kit knows, since the tests dereference the result of the
// lookup directly.
const Width kLinkWidths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};

// --- The search list's rows ---------------------------------------------------------------------------

TEST_F(LinkGoodsTest, SearchRowsShowABrandOrAGoodsItemAndKeepTheirTextForOtherModes)
{
    // One fill of a row: what it showed before, the arguments of the fill, then the expected texts
    // and the expected brand colour.
    struct Case {
        const char* name;
        int32_t firstMode; // what the reused row showed before (-1: a fresh row)
        int32_t mode;
        const char* brand;
        const char* goods;
        // Passed as the last argument of fillCell. The rows with 0 and 7 are otherwise identical
        // and expect the same result, so the value must not influence what is shown.
        int32_t flag;
        const char* shownBrand;
        const char* shownGoods;
        bool brandGrey;
    };
    // Mode 0 shows the brand alone and drops the goods name, even when one is passed. Mode 1 shows
    // both and greys the brand if there is one. For mode 5 the earlier fill has to survive: after
    // "Previous" and "Shown", passing "Vans" and "Old Skool" changes nothing.
    const Case cases[] = {
        {"brand row", -1, 0, "Nike", "ignored", 0, "Nike", "", false},
        {"goods row", -1, 1, "Nike", "Air Max 90", 0, "Nike", "Air Max 90", true},
        {"goods row, flag ignored", -1, 1, "Nike", "Air Max 90", 7, "Nike", "Air Max 90", true},
        {"goods row without a brand", -1, 1, "", "Air Max 90", 0, "", "Air Max 90", false},
        {"reused goods row as a brand", 1, 0, "Vans", "", 0, "Vans", "", false},
        {"other mode keeps the goods row", 1, 5, "Vans", "Old Skool", 0, "Previous", "Shown", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = XQLinkGoodsSearchCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                         XQLinkGoodsSearchCell::kReuseIdentifier);
        // Simulates a reused row by filling it with other text first. Leftovers such as "Shown" in
        // a row that becomes a brand row would then fail the comparison.
        if (c.firstMode >= 0)
            cell->fillCell(c.firstMode, "Previous", "Shown", 0);
        cell->fillCell(c.mode, c.brand, c.goods, c.flag);
        EXPECT_EQ(cell->brandLabel()->text(), c.shownBrand);
        EXPECT_EQ(cell->goodsLabel()->text(), c.shownGoods);
        // Grey marks the brand as secondary next to a goods name. A brand row, and a goods row
        // with an empty brand, keep the label white.
        EXPECT_EQ(cell->brandLabel()->textColor(), c.brandGrey ? XQTheme::lightGrayText : kit::Color::whiteColor());
        EXPECT_EQ(cell->goodsLabel()->textColor(), kit::Color::whiteColor());
        EXPECT_EQ(cell->brandLabel()->numberOfLines(), 1);
        EXPECT_EQ(cell->goodsLabel()->numberOfLines(), 1);
        EXPECT_EQ(cell->unionId(), 0);
    }
    // Without a brand the goods name starts 25 + 4 points from the left edge.
    auto cell = XQLinkGoodsSearchCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "");
    // The label positions are settled by layout, so the cell needs a real frame and a forced
    // layout pass before its label's frame means anything.
    cell->setFrame({0, 0, 375, XQLinkGoodsSearchCell::kRowHeight});
    cell->fillCell(1, "", "Air Max 90", 0);
    cell->layoutIfNeeded();
    EXPECT_NEAR(cell->goodsLabel()->frame().origin.x, 29, 0.5);
}

// --- The module ------------------------------------------------------------------------------------------

TEST_F(LinkGoodsTest, AFreshModuleShowsThreeAddButtonsAndNothingOfThePanel)
{
    // Both looks are run through the same checks. They differ in the separator colour and the
    // confirm button's title colour.
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto module = makeModule(0, dark);
        // A reference into the module, not a copy. It is valid as long as the module lives, which
        // the local pointer ensures for the rest of the pass.
        const auto& item = module->goodsModel();
        EXPECT_EQ(item.title, "");
        EXPECT_EQ(item.brandName, "");
        EXPECT_EQ(item.userPrice, "");
        EXPECT_EQ(item.goodsBrandId, 0);
        EXPECT_EQ(module->searchState(), XQLinkGoodsController::InputType::brand);
        EXPECT_EQ(module->window(), window_);
        for (const auto& button : {module->brandButton(), module->goodsButton(), module->priceButton()})
            EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(module->brandButton()->titleForState(kit::ControlState::normal).value_or(""), "添加品牌");
        EXPECT_EQ(module->goodsButton()->titleForState(kit::ControlState::normal).value_or(""), "添加物品");
        EXPECT_EQ(module->priceButton()->titleForState(kit::ControlState::normal).value_or(""), "添加价格");
        // A value label stays hidden while its value is empty, and the add button takes its place.
        // The deletion test checks the same pairing in the other direction.
        for (const auto& label : {module->brandLabel(), module->goodsLabel(), module->priceLabel()})
            EXPECT_TRUE(label->isHidden());
        // Brand top left, goods top right, price under the brand.
        module->view()->layoutIfNeeded();
        // Converts the button's bounds into the module's coordinates, so the expected positions
        // hold however deeply the button is nested in the module's view.
        auto frameIn = [&](const std::shared_ptr<kit::Button>& button) {
            return button->convertRect(button->bounds(), module->view().get());
        };
        EXPECT_NEAR(frameIn(module->brandButton()).origin.x, 0, 0.5);
        // The right column starts at half the screen's width, for example 187.5 on a screen 375
        // points wide.
        EXPECT_NEAR(frameIn(module->goodsButton()).origin.x, kit::Screen::mainScreen().bounds().size.width / 2, 0.5);
        // The module is 140 points high and has two rows, so the second one starts at 70.
        EXPECT_NEAR(frameIn(module->priceButton()).origin.y, 70, 0.5);
        ASSERT_EQ(module->separatorLines().size(), 2u);
        for (const auto& line : module->separatorLines())
            EXPECT_EQ(line->backgroundColor(), dark ? kit::Color::fromHex(0x272636) : XQTheme::line);
        EXPECT_EQ(module->confirmButton()->titleColorForState(kit::ControlState::normal),
                  dark ? kit::Color::whiteColor() : kit::Color::blackColor());
        // The panel's views sit in the window from the start with alpha 0. Opening and closing
        // therefore works by fading, and checks for a closed panel look at alpha instead of the
        // view tree.
        for (const auto& view : module->panelViews()) {
            EXPECT_EQ(view->alpha(), 0);
            EXPECT_EQ(view->superview(), window_);
        }
        // Clears the root view for the next pass. The local pointer still owns the module until
        // the pass ends.
        module_->view()->removeFromSuperview();
        module_.reset();
        settle();
    }
}

// Each row: a fresh module in a container, the member's actions, then the item, whether the panel
// shows, the bar's placeholder, the request the list sent and the analytics event.
TEST_F(LinkGoodsTest, EachActionMovesTheModuleAsItsStateMachineSays)
{
    sandbox();
    // One action on a new module and everything it should leave behind: the item's four fields,
    // the panel's visibility, the placeholder, the last request, the first event and the
    // delegate's notices.
    struct Case {
        const char* name;
        // Selects the analytics wording, as the cases show: 0 reports "second..." under markGoods,
        // 1 reports "first..." under markGoods, and 2 reports "first..." under publishVideo.
        int32_t container;
        std::function<void(XQLinkGoodsController&)> act;
        const char* brandName;
        int32_t brandId;
        const char* title;
        const char* price;
        bool panelShows;
        // The goods input has two texts: an example when the item has no brand, and the plain
        // "输入物品名称" once a brand name is present. The brand input's text is the same in all its
        // cases.
        const char* placeholder;
        const char* requestPath; // "" when the list sent nothing
        kit::Json requestParams;
        // Compared with the first event recorded after the case begins. Events that follow it are
        // not checked.
        kiv_test::Event event;
        std::vector<bool> notices;
    };
    // Wraps a brand into an action that reports it the way the search list does. The inner lambda
    // captures by value because it runs after the parameter is gone.
    auto choose = [](ATGoodsBrandsModel b) {
        return [b](XQLinkGoodsController& m) { m.goodsSearchViewControllerDidSelectBrand(b); };
    };
    // The steps inside an action run back to back, with no settling between them. A case that
    // opens the panel and closes it in the same action therefore expects no search request,
    // although leaving the brand input open does send one.
    const Case cases[] = {
        {"brand input in the preview lists brands with an empty keyword",
         1,
         [](XQLinkGoodsController& m) { m.show(0); },
         "",
         0,
         "",
         "",
         true,
         "输入品牌 例如：Nike",
         "/search/brands",
         {{"limit", "10"}, {"page", "1"}, {"type", "0"}, {"keyword", ""}, {"lastId", ""}},
         {"markGoods", R"({"version_2":"firstBrand"})"},
         {true}},
        {"goods input without a brand in the video preview starts empty",
         2,
         [](XQLinkGoodsController& m) { m.show(1); },
         "",
         0,
         "",
         "",
         true,
         "输入物品 例如：Air Zoom LeBron 5",
         "",
         {},
         {"publishVideo", R"({"version_2":"firstGoods"})"},
         {true}},
        {"a chosen brand moves on to its goods",
         0,
         [choose](XQLinkGoodsController& m) {
             m.show(0);
             // The item has no goods name yet, so choosing the brand keeps the panel open and
             // switches it to that brand's goods. The request carries goodsBrandId 3, and the
             // single {true} shows that the switch is not announced as another opening.
             choose(brand(3, "Nike"))(m);
         },
         "Nike",
         3,
         "",
         "",
         true,
         "输入物品名称",
         "/search/authGoods",
         {{"limit", "10"}, {"page", "1"}, {"type", "0"}, {"goodsBrandId", "3"}, {"keyword", ""}, {"lastId", ""}},
         {"markGoods", R"({"version_2":"secondBrand"})"},
         {true}},
        {"a chosen brand with a goods name closes the panel",
         0,
         [choose](XQLinkGoodsController& m) {
             // Filled in before the panel opens. With the name already there, choosing the brand
             // completes the pair, so the panel closes instead of moving on to the goods input.
             m.goodsModel().title = "Air Max 90";
             m.show(0);
             choose(brand(3, "Nike"))(m);
         },
         "Nike",
         3,
         "Air Max 90",
         "",
         false,
         "输入品牌 例如：Nike",
         "",
         {},
         {"markGoods", R"({"version_2":"secondBrand"})"},
         {true, false}},
        {"a goods item without a brand brings its brand name but not its id",
         1,
         [](XQLinkGoodsController& m) {
             m.show(1);
             // The helper gives this item brand id 99. The expected result takes over "Air Jordan"
             // because the module had no brand name, but keeps the brand id at 0.
             m.goodsSearchViewControllerDidSelectGoods(goods("AJ1 芝加哥配色", "Air Jordan"));
         },
         "Air Jordan",
         0,
         "AJ1 芝加哥配色",
         "",
         false,
         "输入物品 例如：Air Zoom LeBron 5",
         "",
         {},
         {"markGoods", R"({"version_2":"firstGoods"})"},
         {true, false}},
        {"a goods item keeps an entered brand",
         0,
         [](XQLinkGoodsController& m) {
             // Sets the name without an id. The chosen item says "Other", and the expected brand
             // stays "Nike", so a brand name already in the item wins over the one that comes with
             // the goods.
             m.goodsModel().brandName = "Nike";
             m.show(1);
             m.goodsSearchViewControllerDidSelectGoods(goods("Air Max 90", "Other"));
         },
         "Nike",
         0,
         "Air Max 90",
         "",
         false,
         "输入物品名称",
         "",
         {},
         {"markGoods", R"({"version_2":"secondGoods"})"},
         {true, false}},
        {"the confirm button in the brand input cancels",
         0,
         [](XQLinkGoodsController& m) {
             m.show(0);
             m.searchBar()->setText("Nike");
             // In the brand input this button closes the panel without taking the text: "Nike" is
             // in the bar, yet the expected brand name is empty. In the price input the same
             // button stores the value.
             m.confirmButtonTaped();
         },
         "",
         0,
         "",
         "",
         false,
         "输入品牌 例如：Nike",
         "",
         {},
         {"markGoods", R"({"version_2":"secondBrand"})"},
         {true, false}},
        {"the list's confirm takes the typed goods name as it is",
         0,
         [](XQLinkGoodsController& m) {
             m.show(1);
             m.searchBar()->setText(" Air Max ");
             // The list's own confirm does take the typed text. The spaces around " Air Max " stay
             // in the title, although the keyword sent while searching is trimmed.
             m.goodsSearchViewControllerDidSelectSearchContent();
         },
         "",
         0,
         " Air Max ",
         "",
         false,
         "输入物品 例如：Air Zoom LeBron 5",
         "",
         {},
         {"markGoods", R"({"version_2":"secondGoods"})"},
         {true, false}},
    };
    // The request log grows over the whole test, so each case compares its counts with those taken
    // just before it began.
    size_t brandsBefore = 0, goodsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brandsBefore = requestParams("/search/brands").size();
        goodsBefore = requestParams("/search/authGoods").size();
        // Taken before the module is built, so an event sent while building it would count as the
        // case's first one and fail the comparison.
        auto eventsBefore = events().size();
        auto module = makeModule(c.container);
        c.act(*module);
        // Waits even when no request is expected, which gives an unwanted search time to be sent
        // and counted.
        settleSearch();
        const auto& item = module->goodsModel();
        EXPECT_EQ(item.brandName, c.brandName);
        EXPECT_EQ(item.goodsBrandId, c.brandId);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.userPrice, c.price);
        EXPECT_EQ(module->searchBar()->alpha(), c.panelShows ? 1 : 0);
        EXPECT_EQ(module->backView()->alpha(), c.panelShows ? 1 : 0);
        EXPECT_EQ(module->searchBar()->placeholder(), c.placeholder);
        auto brands = requestParams("/search/brands");
        auto goodsAsked = requestParams("/search/authGoods");
        if (std::string(c.requestPath) == "/search/brands") {
            // Proves that a request was added during this case. Without it, back() could be a
            // request left over from an earlier case.
            ASSERT_GT(brands.size(), brandsBefore);
            EXPECT_TRUE(sameParams(brands.back(), c.requestParams)) << brands.back().dump();
        } else if (std::string(c.requestPath) == "/search/authGoods") {
            ASSERT_GT(goodsAsked.size(), goodsBefore);
            EXPECT_TRUE(sameParams(goodsAsked.back(), c.requestParams)) << goodsAsked.back().dump();
        } else {
            // Nothing was to be asked, so both logs have to be unchanged, not just the one
            // belonging to the input that was shown.
            EXPECT_EQ(brands.size(), brandsBefore);
            EXPECT_EQ(goodsAsked.size(), goodsBefore);
        }
        auto all = events();
        // Guards the index below: element eventsBefore exists once the log has grown by at least
        // one.
        ASSERT_GT(all.size(), eventsBefore);
        EXPECT_EQ(all[eventsBefore], c.event);
        EXPECT_EQ(notices_->notices, c.notices);
        module_->view()->removeFromSuperview();
        module_.reset();
        settle();
    }
}

// Walks one module through a whole search with a single list object: the brands, then a brand's
// goods, a narrowing keyword, a keyword without results, and finally blank text.
TEST_F(LinkGoodsTest, TheSandboxCatalogueFillsTheBrandListAndABrandsGoods)
{
    sandbox();
    auto module = makeModule(1);
    module->show(0);
    settleSearch();
    auto list = module->searchController();
    ASSERT_EQ(list->brands().size(), 10u) << "the first page of brands";
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_TRUE(module->searchBar()->isFirstResponder());

    // Nike has more goods than one page.
    module->goodsSearchViewControllerDidSelectBrand(brand(3, "Nike"));
    settleSearch();
    ASSERT_EQ(list->goods().size(), 10u);
    // Each row has to belong to the chosen brand. The size check just before keeps this loop from
    // passing on an empty list.
    for (const auto& item : list->goods())
        EXPECT_EQ(item.goodsBrandId, 3);
    EXPECT_EQ(module->brandAlreadyLabel()->text(), "Nike");
    EXPECT_FALSE(module->brandAlreadyLabel()->isHidden());
    // The search text is pushed to the right while a brand is set, next to the label that names
    // the brand. The deletion test expects no such shift without a brand.
    EXPECT_GT(module->searchBar()->searchTextHorizontalAdjustment(), 8);

    // Typing narrows the goods of the brand; the trimmed text is the keyword.
    ASSERT_TRUE(kit::testing::typeText("Dunk"));
    settleSearch();
    ASSERT_FALSE(list->goods().empty());
    for (const auto& item : list->goods())
        EXPECT_NE(item.title.find("Dunk"), std::string::npos) << item.title;
    // Text in the goods input does not select the confirm button. In the price input it does, as
    // the price test shows.
    EXPECT_FALSE(module->confirmButton()->isSelected());

    // An unknown keyword: the header says so.
    module->searchBar()->setText("");
    ASSERT_TRUE(kit::testing::typeText("zzz"));
    settleSearch();
    EXPECT_TRUE(list->goods().empty());
    ASSERT_TRUE(list->emptyHeaderLabel());
    // The header repeats the keyword and ends with the word for goods. In the brand input the same
    // header ends with the word for brand.
    EXPECT_EQ(list->emptyHeaderLabel()->text(), "没找到:zzz,请选择已有物品");

    // Only spaces: bar and list emptied, nothing asked (counted once the searches of every typed
    // letter have been answered, not only the last one's).
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/search/authGoods") == 0; }));
    const auto asked = requestParams("/search/authGoods").size();
    // Calls the bar's change handler directly with three spaces. They trim to nothing, so the
    // handler has to clear the bar, remove the header left by "zzz" and send no request.
    module->textDidChange(*module->searchBar(), "   ");
    settle();
    EXPECT_EQ(module->searchBar()->text(), "");
    EXPECT_FALSE(list->emptyHeaderLabel());
    EXPECT_EQ(requestParams("/search/authGoods").size(), asked);
}

TEST_F(LinkGoodsTest, AFailedSearchLeavesThePanelUsable)
{
    sandbox();
    // One way for the brand search to fail, and whether the client itself has to be replaced to
    // bring it about.
    struct Case {
        const char* name;
        sandbox::Fault fault;
        bool impatient; // a client that gives up long before the answer comes
    };
    // The time-out row delays the answer by 5 seconds while its client waits 0.3, so the client
    // gives up long before the server replies.
    const Case cases[] = {
        {"500", sandbox::Fault{.kind = sandbox::Fault::Kind::http500}, false},
        {"dropped connection", sandbox::Fault{.kind = sandbox::Fault::Kind::drop}, false},
        {"time-out", sandbox::Fault{.delay = 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel opens, because opening the brand input sends the first search by
        // itself.
        sandbox_->server().setFault("/search/brands", c.fault);
        if (c.impatient) {
            kit::net::HttpSession::Configuration impatient;
            impatient.timeoutInterval = 0.3;
            // The manager is shared by the whole process, so it has to be replaced again before
            // the retry below and before the next case.
            XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
        }
        auto module = makeModule(0);
        module->show(0);
        settleSearch();
        auto list = module->searchController();
        // A failed search leaves the list empty, but the panel stays open and keeps the keyboard,
        // so the user can simply type again.
        EXPECT_TRUE(list->brands().empty());
        EXPECT_EQ(module->searchBar()->alpha(), 1);
        EXPECT_TRUE(module->searchBar()->isFirstResponder());
        if (c.impatient) {
            // Looks through all events so far for a system log entry mentioning "overtime". The
            // row that needs it is the last one, after two failures of other kinds.
            bool overtime = false;
            for (const auto& e : events())
                overtime |= e.name == "systemLog" && e.attributes.find("overtime") != std::string::npos;
            EXPECT_TRUE(overtime) << "the client gave up on the search";
        }
        // The fault has to be gone before typing, since the typed letters start the searches that
        // are expected to succeed.
        sandbox_->server().clearFaults();
        XQHttpManager::sharedInstance().setManager(nullptr); // the test's patient client again
        // Recovers in the panel that is already open: no second show() is needed after the
        // failure.
        ASSERT_TRUE(kit::testing::typeText("Nike"));
        settleSearch();
        ASSERT_FALSE(list->brands().empty());
        EXPECT_EQ(list->brands().front().brandName, "Nike");
        // Passes on the model from the answer instead of a handmade one, so the data received
        // after the failure is also shown to be usable.
        module->goodsSearchViewControllerDidSelectBrand(list->brands().front());
        settleSearch();
        EXPECT_EQ(module->goodsModel().brandName, "Nike");
        module_->view()->removeFromSuperview();
        module_.reset();
        settle();
    }
}

TEST_F(LinkGoodsTest, BlankOrEmojiNamesAndPricesAreRefusedWithTheirAlert)
{
    struct Case {
        const char* name;
        const char* text;
        const char* alert;
    };
    // Text made up of spaces and tabs counts as empty and gives the same message as no text. The
    // emoji row has a message of its own, though it also contains ordinary letters.
    const Case cases[] = {
        {"empty", "", "名称不能为空"},
        {"spaces and tabs", " \t  ", "名称不能为空"},
        {"an emoji", "Nike😀", "名称不支持表情"},
    };
    sandbox();
    // One module serves all the rows, so every pass closes both the search panel and the price
    // input before the next begins.
    auto module = makeModule(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list's confirm.
        module->show(0);
        settle();
        module->searchBar()->setText(c.text);
        module->confirmSearchResult();
        EXPECT_EQ(takeAlertMessage(), c.alert);
        EXPECT_EQ(module->goodsModel().brandName, "");
        // A refusal leaves the panel open with alpha 1, so the text can be corrected.
        EXPECT_EQ(module->searchBar()->alpha(), 1) << "the panel stays";
        // The keyboard's search key sends nothing (counted once the typed text's own search, if
        // any, has been answered).
        ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/search/brands") == 0; }));
        // Taken right before the key press, so the difference is due to the search key and not to
        // the text set above.
        const auto asked = requestParams("/search/brands").size();
        module->searchBarSearchButtonClicked(*module->searchBar());
        EXPECT_EQ(takeAlertMessage(), c.alert);
        EXPECT_EQ(requestParams("/search/brands").size(), asked);
        // The price.
        module->hide();
        module->showPriceInput();
        settle();
        // Setting the text directly gets past the digits-only check that typing goes through. That
        // is how spaces and an emoji reach confirmPrice, which has to refuse them itself.
        module->inputPriceField()->setText(c.text);
        module->confirmPrice();
        EXPECT_EQ(takeAlertMessage(), c.alert);
        EXPECT_EQ(module->goodsModel().userPrice, "");
        module->hide();
        settle();
    }
}

TEST_F(LinkGoodsTest, ThePriceTakesDigitsOnlyAndIsStoredAsTyped)
{
    auto module = makeModule(1);
    module->showPriceInput();
    settle();
    // The price input shares the panel with the search but not its bar: the state changes to
    // price, the price field is visible and the search bar stays at alpha 0.
    EXPECT_EQ(module->searchState(), XQLinkGoodsController::InputType::price);
    EXPECT_EQ(module->inputPriceField()->alpha(), 1);
    EXPECT_EQ(module->searchBar()->alpha(), 0);
    EXPECT_TRUE(module->inputPriceField()->isFirstResponder());
    EXPECT_FALSE(module->confirmButton()->isSelected()) << "a blank price never enables 完成";

    struct Case {
        const char* replacement;
        bool taken;
    };
    // A replacement is taken if all of its characters are digits. The empty one counts as such
    // because it is what a deletion sends. "1.5" and "-3" fail on the point and the sign, so
    // prices are whole and unsigned.
    const Case cases[] = {{"0", true},   {"1299", true}, {"", true},     {"12a", false},
                          {"¥5", false}, {" ", false},   {"1.5", false}, {"-3", false}};
    for (const auto& c : cases)
        EXPECT_EQ(module->shouldChangeCharactersInRange(*module->inputPriceField(), {0, 0}, c.replacement), c.taken)
            << c.replacement;

    // The letters arrive one by one: "0", "0", then "a" is refused, then "9", "9". The field ends
    // up with "0099", and the leading zeros stay because the price is kept as text, not as a
    // number.
    ASSERT_TRUE(kit::testing::typeText("00a99"));
    settle();
    EXPECT_EQ(module->inputPriceField()->text(), "0099");
    EXPECT_TRUE(module->confirmButton()->isSelected());
    auto eventsBefore = events().size();
    // While the price is being entered, the confirm button stores the text and closes the panel.
    module->confirmButtonTaped();
    settle();
    EXPECT_EQ(module->goodsModel().userPrice, "0099");
    EXPECT_EQ(module->priceLabel()->text(), "0099");
    EXPECT_FALSE(module->priceLabel()->isHidden());
    EXPECT_TRUE(module->priceButton()->isHidden());
    EXPECT_EQ(module->inputPriceField()->alpha(), 0);
    // The field is emptied and the button unselected after storing, so the next opening does not
    // start with the old price.
    EXPECT_EQ(module->inputPriceField()->text(), "");
    EXPECT_FALSE(module->confirmButton()->isSelected());
    ASSERT_GT(events().size(), eventsBefore);
    // The price event is compared as the newest one, because it is sent on confirming and not on
    // opening.
    EXPECT_EQ(events().back(), (kiv_test::Event{"markGoods", R"({"version_2":"price"})"}));
}

TEST_F(LinkGoodsTest, DeletingAValueBringsItsAddButtonBack)
{
    // The tag of the delete button that was pressed, followed by the four fields expected to
    // remain. All rows start from the same full item.
    struct Case {
        int64_t tag;
        const char* brandName;
        int32_t brandId;
        const char* title;
        const char* price;
    };
    const Case cases[] = {
        {0, "", 0, "", "1299"},        // the brand takes the goods name with it
        {1, "Nike", 3, "", "1299"},    // the goods name keeps the brand
        {2, "Nike", 3, "Air Max", ""}, // the price touches nothing else
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto module = makeModule(0);
        // Writes straight into the module's item. The cells do not follow by themselves, which is
        // why both refresh calls come before the first check.
        auto& item = module->goodsModel();
        item.brandName = "Nike";
        item.goodsBrandId = 3;
        item.title = "Air Max";
        item.userPrice = "1299";
        module->refreshGoodsRows();
        module->refreshPriceRow();
        EXPECT_TRUE(module->brandButton()->isHidden());
        EXPECT_FALSE(module->brandDelButton()->isHidden());
        // No refresh follows in the test: deleting has to update the cells itself, as the checks
        // below expect.
        module->deleteTaped(c.tag);
        EXPECT_EQ(item.brandName, c.brandName);
        EXPECT_EQ(item.goodsBrandId, c.brandId);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.userPrice, c.price);
        // The add button and the value exclude each other. The button is hidden exactly when its
        // value is not empty, and the brand's delete button is the reverse.
        EXPECT_EQ(module->brandButton()->isHidden(), !item.brandName.empty());
        EXPECT_EQ(module->goodsButton()->isHidden(), !item.title.empty());
        EXPECT_EQ(module->priceButton()->isHidden(), !item.userPrice.empty());
        EXPECT_EQ(module->brandDelButton()->isHidden(), item.brandName.empty());
        // Removing the brand must also take back the shift of the search text. In the other two
        // rows the brand remains, and so does the shift.
        EXPECT_EQ(module->searchBar()->searchTextHorizontalAdjustment() > 0, !item.brandName.empty());
        EXPECT_EQ(module->searchBar()->alpha(), 0) << "deleting never opens the panel";
        module_->view()->removeFromSuperview();
        module_.reset();
        settle();
    }
}

TEST_F(LinkGoodsTest, WithoutAWindowThePanelNeverShowsAndTheCellsStillWork)
{
    // Must happen before the module is made. With every window hidden it finds none, so window()
    // is empty and the panel's views have no superview.
    for (const auto& window : kit::Window::allWindows())
        window->setHidden(true);
    // Built without makeModule, which would add the view to the root view and set a delegate. Here
    // the module has neither, and the local pointer is its owner.
    auto module = XQLinkGoodsController::initWithIsDarkMode(false);
    EXPECT_FALSE(module->window());
    for (const auto& view : module->panelViews())
        EXPECT_FALSE(view->superview());
    module->show(0);
    settle();
    // The choices are reported as if the list had been used. Filling the item and its cells must
    // not depend on the panel having been visible.
    module->goodsSearchViewControllerDidSelectBrand(brand(4, "Adidas"));
    module->goodsSearchViewControllerDidSelectGoods(goods("Samba 复古", "Adidas"));
    settle();
    EXPECT_EQ(module->goodsModel().brandName, "Adidas");
    EXPECT_EQ(module->goodsModel().title, "Samba 复古");
    EXPECT_EQ(module->brandLabel()->text(), "Adidas");
    EXPECT_FALSE(module->goodsLabel()->isHidden());
}

TEST_F(LinkGoodsTest, ReleasingTheModuleTakesThePanelOutOfTheWindow)
{
    auto module = makeModule(0);
    // Weak pointers let the test look at the panel's views without keeping them alive. A view may
    // have been destroyed or merely taken out of the window, and both count as removed.
    std::vector<std::weak_ptr<kit::View>> panel;
    for (const auto& view : module->panelViews())
        panel.emplace_back(view);
    module->view()->removeFromSuperview();
    // Both owners have to go, the local and the fixture's. With one of them left the module would
    // still exist and its panel would rightly stay.
    module.reset();
    module_.reset();
    settle();
    for (const auto& weak : panel)
        if (auto view = weak.lock())
            EXPECT_FALSE(view->superview());
    // A second check that does not rely on the collected list: no search bar may remain directly
    // under the window.
    for (const auto& view : window_->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<kit::SearchBar>(view)) << "a search bar left in the window";
}

// The panel's blur shows the screen as it is when the panel opens, not as it was when the module
// was made: each opener takes a new picture.
TEST_F(LinkGoodsTest, ThePanelsBlurShowsTheScreenAsItIsWhenThePanelOpens)
{
    auto module = makeModule(0);
    // The panel's background is exposed as a plain view. The cast gives access to its blur, and
    // the test stops here if it is of another kind.
    auto blur = std::dynamic_pointer_cast<kit::BlurView>(module->backView());
    ASSERT_TRUE(blur);
    // Mean red and blue of the blur's picture.
    auto redAndBlue = [&] {
        auto picture = blur->layer().contents();
        double r = 0, b = 0;
        // Without a picture both means are 0, so "redder" comes out false instead of the division
        // being done with no pixels.
        if (!picture)
            return std::pair{r, b};
        // The first factor is widened before multiplying, so the pixel count is computed in size_t
        // and not in a narrower type.
        size_t n = size_t(picture->pixelWidth()) * picture->pixelHeight();
        const uint32_t* px = picture->pixels();
        for (size_t i = 0; i < n; ++i) {
            // Red is in bits 16 to 23 and blue in bits 0 to 7. A pixel of 0xffe61414 adds 230 to
            // red and 20 to blue.
            r += (px[i] >> 16) & 0xff;
            b += px[i] & 0xff;
        }
        return std::pair{r / double(n), b / double(n)};
    };
    struct Opener {
        const char* name;
        std::function<void()> open;
        kit::Color screen;
        bool redder;
    };
    // The colours alternate between red, blue and red, and so must the picture. If an opener
    // reused the previous picture, the comparison would come out the wrong way round for it.
    const Opener openers[] = {
        {"price", [&] { module->showPriceInput(); }, kit::Color::fromRGB255(230, 20, 20), true},
        {"as it is", [&] { module->show(2); }, kit::Color::fromRGB255(20, 20, 230), false},
        {"price again", [&] { module->showPriceInput(); }, kit::Color::fromRGB255(230, 20, 20), true},
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        // The colour changes while the panel is closed, so the change can reach the picture
        // through the opening that follows.
        root_->view()->setBackgroundColor(o.screen);
        settle();
        o.open();
        settle();
        EXPECT_EQ(blur->alpha(), 1);
        auto [r, b] = redAndBlue();
        // Compares which colour is stronger instead of exact values, so the check does not depend
        // on how the blur alters them.
        EXPECT_EQ(r > b, o.redder) << "red " << r << ", blue " << b;
        module->hide();
        settle();
    }
}

// While the panel shows, its blur follows the screen beneath it frame by frame: a change beneath
// gives a new picture at the next frame, a frame without one gives none, and a change to the
// panel's own views above the blur neither shows in it nor asks for a new one. The closed panel
// takes no pictures.
TEST_F(LinkGoodsTest, ThePanelsBlurFollowsTheScreenBeneathItWhileOpen)
{
    auto module = makeModule(0);
    auto blur = std::dynamic_pointer_cast<kit::BlurView>(module->backView());
    ASSERT_TRUE(blur);
    ASSERT_TRUE(blur->isLive());
    auto redder = [&] {
        auto picture = blur->layer().contents();
        // A missing picture is recorded as a failure here and then read as "not red", so the
        // caller can go on without touching it.
        EXPECT_TRUE(picture);
        double r = 0, b = 0;
        if (!picture)
            return false;
        size_t n = size_t(picture->pixelWidth()) * picture->pixelHeight();
        const uint32_t* px = picture->pixels();
        for (size_t i = 0; i < n; ++i) {
            r += (px[i] >> 16) & 0xff;
            b += px[i] & 0xff;
        }
        return r > b;
    };
    root_->view()->setBackgroundColor(kit::Color::fromRGB255(230, 20, 20));
    settle();
    module->showPriceInput();
    settle();
    ASSERT_EQ(blur->alpha(), 1);
    EXPECT_TRUE(redder());

    // One frame: a change, whether it must produce a new picture, and the colour the picture then
    // has. The rows build on each other, so their order matters.
    struct Frame {
        const char* name;
        std::function<void()> change;
        bool newPicture;
        bool red;
    };
    // The second row leaves the screen blue. In the third the panel's own field turns red, and the
    // picture must stay blue with an unchanged count. The last row changes the screen again,
    // showing that the blur was still following it.
    const Frame frames[] = {
        {"nothing changed", [] {}, false, true},
        {"the screen beneath turns blue",
         [&] { root_->view()->setBackgroundColor(kit::Color::fromRGB255(20, 20, 230)); }, true, false},
        {"the panel's own field above the blur turns red",
         [&] { module->inputPriceField()->setBackgroundColor(kit::Color::fromRGB255(250, 0, 0)); }, false, false},
        {"the screen beneath turns red",
         [&] { root_->view()->setBackgroundColor(kit::Color::fromRGB255(230, 20, 20)); }, true, true},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        const uint64_t before = blur->blurCount();
        f.change();
        // Layout is completed first, so that the update on the next line sees the changed views in
        // their final places.
        window_->layoutIfNeeded();
        // Plays the part of one frame by running the live update by hand. The counter is read just
        // before the change and again right after this call.
        kit::BlurView::updateLiveBlurs();
        EXPECT_EQ(blur->blurCount() > before, f.newPicture);
        EXPECT_EQ(redder(), f.red);
    }

    module->hide();
    settle();
    const uint64_t closed = blur->blurCount();
    // Changes the screen beneath the closed panel. An open panel would answer with a new picture,
    // but here the counter has to stay where it was.
    root_->view()->setBackgroundColor(kit::Color::fromRGB255(20, 20, 230));
    kit::BlurView::updateLiveBlurs();
    EXPECT_EQ(blur->blurCount(), closed);
}

TEST_F(LinkGoodsTest, TheGuideFadesInAfterASecondAndIsGoneAboutSixSecondsLater)
{
    auto module = makeModule(1);
    // The guide is recognised by position: exactly one subview is added, and it is the last one.
    const size_t before = module->view()->subviews().size();
    module->showLinkGoodsGuide();
    ASSERT_EQ(module->view()->subviews().size(), before + 1);
    auto guide = module->view()->subviews().back();
    // What shows now: the running animation's value, else the model's.
    auto shown = [&] {
        // During an animation the layer's own opacity already holds the end value. The
        // presentation layer has the value on screen, and it may be absent when nothing is
        // running.
        auto presentation = guide->layer().presentationLayer();
        return presentation ? presentation->opacity() : guide->layer().opacity();
    };
    // Still within the first second, so the guide is in the view tree but practically invisible.
    advance(0.9);
    EXPECT_LT(shown(), 0.05);
    // The steps add up: 0.9 and 0.8 give 1.7 seconds, by which time the fade-in is complete.
    advance(0.8); // 1.7 s
    EXPECT_GT(shown(), 0.95);
    advance(3.0); // 4.7 s
    EXPECT_TRUE(guide->superview());
    EXPECT_GT(shown(), 0.95);
    // 4.7 and 1.6 give 6.3 seconds. By then the guide must have left its superview, not just have
    // faded to nothing.
    advance(1.6); // 6.3 s
    settle();
    EXPECT_FALSE(guide->superview());
}

// --- The link-goods screen ---------------------------------------------------------------------------

TEST_F(LinkGoodsTest, TheScreenChecksBrandThenNameAndHandsTheItemBackOnce)
{
    struct Case {
        const char* name;
        const char* brandName;
        const char* title;
        const char* alert; // "" when the item is taken
    };
    // The brand is checked before the name, so with both missing the message asks for the brand. A
    // price is not required.
    const Case cases[] = {
        {"nothing entered", "", "", "请添加品牌"},
        {"only a goods name", "", "Air Max", "请添加品牌"},
        {"only a brand", "Nike", "", "请添加物品名称"},
        {"brand and name, no price", "Nike", "Air Max", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_shared<GoodsReceiver>();
        auto screen = XQLinkGoodsViewController::init();
        screen->setDelegate(receiver);
        push(screen);
        EXPECT_EQ(screen->title(), "标识物品");
        auto moduleView = screen->linkModule()->view();
        EXPECT_EQ(moduleView->superview(), screen->view());
        EXPECT_NEAR(moduleView->frame().size.height, 140, 0.5);
        EXPECT_NEAR(moduleView->frame().size.width, kit::Screen::mainScreen().bounds().size.width, 0.5);
        EXPECT_FALSE(screen->linkModule()->darkMode());
        // The fields are set on the item without refreshing the cells. Finishing reads the item
        // itself, so that is enough.
        auto& item = screen->linkModule()->goodsModel();
        item.brandName = c.brandName;
        item.title = c.title;
        const auto eventsBefore = events().size();
        screen->finishTaped();
        settle();
        ASSERT_GT(events().size(), eventsBefore);
        // The "complete" event comes first and is sent on every tap, also when the item is then
        // refused.
        EXPECT_EQ(events()[eventsBefore], (kiv_test::Event{"markGoods", R"({"version_2":"complete"})"}));
        // The last row expects an empty string here, which stands for no alert at all.
        EXPECT_EQ(takeAlertMessage(), c.alert);
        if (*c.alert) {
            EXPECT_TRUE(receiver->received.empty());
            EXPECT_EQ(nav_->topViewController(), screen);
            // A refused item leaves the screen on the stack, so it is popped before the next case
            // pushes another one.
            nav_->popViewControllerAnimated(false);
            settle();
        } else {
            ASSERT_EQ(receiver->received.size(), 1u);
            // Compares addresses: the receiver gets the module's item itself and not a copy with
            // equal fields.
            EXPECT_EQ(receiver->received[0].get(), &item) << "the module's own item";
            EXPECT_EQ(receiver->received[0]->userPrice, "");
            EXPECT_EQ(nav_->topViewController(), root_);
        }
    }
    // Backing out never tells the opener.
    auto receiver = std::make_shared<GoodsReceiver>();
    auto screen = XQLinkGoodsViewController::init();
    screen->setDelegate(receiver);
    push(screen);
    // Brand and name are both filled in, so finishing would have accepted this item. That nothing
    // arrives is therefore due to leaving by the back button.
    screen->linkModule()->goodsModel().brandName = "Nike";
    screen->linkModule()->goodsModel().title = "Air Max";
    ASSERT_TRUE(kiv_test::tapBackItem(screen));
    settle();
    EXPECT_TRUE(receiver->received.empty());
}

TEST_F(LinkGoodsTest, ScreenshotsOfTheFilledCellsAndTheBrandPanel)
{
    sandbox();
    for (const auto& w : kLinkWidths) {
        SCOPED_TRACE(w.width);
        // The screen size has to be set before the window and the screens are made, since they
        // take their widths from it.
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        auto host = kit::create<kit::ViewController>();
        host->view()->setBackgroundColor(kit::Color::whiteColor());
        auto nav = kit::NavigationController::makeWithRootViewController(host);
        auto window = kit::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
        auto screen = XQLinkGoodsViewController::init();
        nav->pushViewController(screen, false);
        settle();
        auto module = screen->linkModule();
        // Every width has a window of its own, and the module has to pick that one and not the
        // fixture's.
        EXPECT_EQ(module->window(), window);
        auto& item = module->goodsModel();
        item.brandName = "Air Jordan";
        item.goodsBrandId = 1;
        item.title = "AJ1 芝加哥配色 高帮复刻版本";
        item.userPrice = "1299";
        module->refreshGoodsRows();
        module->refreshPriceRow();
        settle();
        // A long goods name is cut at W/2 − 80 and the delete button stays beside it.
        EXPECT_LE(module->goodsLabel()->frame().size.width, w.width / 2.0 - 80 + 0.5);
        // The delete button begins 10 points after the end of the label, so it moves along with
        // the length of the name.
        EXPECT_NEAR(module->goodsDelButton()->frame().origin.x,
                    module->goodsLabel()->frame().origin.x + module->goodsLabel()->frame().size.width + 10, 0.5);
        std::string base = std::string(PUBLISH_SHOTS_DIR) + "/link-goods-";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, base + "filled-" + std::to_string(w.width) + ".png"), 0);

        // Deleting the brand also clears the goods name. With no name left, the brand chosen
        // further down leads on to the goods list instead of closing the panel.
        module->deleteTaped(0);
        module->show(0);
        settle();
        EXPECT_TRUE(waitFor([&] { return !module->searchController()->isLoading(); }));
        settle();
        EXPECT_EQ(module->searchController()->brands().size(), 10u);
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, base + "brands-" + std::to_string(w.width) + ".png"), 0);
        const std::string search = std::string(PUBLISH_SHOTS_DIR) + "/goods-search-";
        // The same state is saved a second time under the name used for the search list's own
        // pictures.
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, search + "brands-" + std::to_string(w.width) + ".png"), 0);

        module->goodsSearchViewControllerDidSelectBrand(brand(1, "Air Jordan"));
        settle();
        EXPECT_TRUE(waitFor([&] { return !module->searchController()->isLoading(); }));
        settle();
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, base + "goods-" + std::to_string(w.width) + ".png"), 0);
        // Nothing found for the typed name: the header under the bar.
        module->searchBar()->becomeFirstResponder();
        ASSERT_TRUE(kit::testing::typeText("zzz"));
        settle();
        EXPECT_TRUE(waitFor([&] { return !module->searchController()->isLoading(); }));
        settle();
        ASSERT_TRUE(module->searchController()->emptyHeaderLabel());
        EXPECT_EQ(
            kiv::test::placeholderPixelsOnScreen(window, search + "not-found-" + std::to_string(w.width) + ".png"), 0);
        module->hide();
        settle();
        // Takes this width's window off the screen before the next pass opens its own and expects
        // its module to find that one.
        window->setHidden(true);
    }
}

// --- The goods-marking preview ------------------------------------------------------------------------

class TrendsPreviewTest : public LinkGoodsTest {
protected:
    // The preview as the photo editor shows it: the root of its own navigation controller,
    // presented over the host stack.
    std::shared_ptr<XQTrendsPreviewViewController> presentPreview(size_t pictures)
    {
        // The pictures are 300, 310, 320 and so on wide and all 400 high. The first one's 300 by
        // 400 is the size the grid test computes its height from.
        std::vector<std::shared_ptr<XQTagImageModel>> images;
        for (size_t i = 0; i < pictures; ++i)
            images.push_back(tagged(int(300 + 10 * i), 400, {tag("AJ1", 0.4, 0.5, 0)}));
        preview_ = XQTrendsPreviewViewController::initWithTagImageArray(images);
        flow_ = kit::NavigationController::makeWithRootViewController(preview_);
        // Presented without animation over the host stack, so leaving the preview can be checked
        // on the host as the end of a presentation.
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return preview_;
    }

    void releaseScreens() override
    {
        // The preview and its navigation controller go before the module and the host screens that
        // the parent class releases.
        preview_.reset();
        flow_.reset();
        LinkGoodsTest::releaseScreens();
    }

    // Whether a touch at the centre of `view` reaches it (or a view inside it).
    bool previewTouchReaches(const std::shared_ptr<kit::View>& view)
    {
        // Converting to a null view gives window coordinates, which is what the window's hit test
        // expects.
        auto hit = window_->hitTest(view->convertPoint(view->bounds().center(), nullptr));
        // Climbs from the view that was hit to its ancestors, so a touch landing on a label inside
        // a row still counts as reaching the row.
        for (auto v = hit; v; v = v->superview())
            if (v == view)
                return true;
        return false;
    }

    std::shared_ptr<XQTrendsPreviewViewController> preview_;
    std::shared_ptr<kit::NavigationController> flow_;
};

// The preview makes its module while it loads, before its navigation controller's view goes into the
// window: the module's panel was installed under the presented screen. Opened by real touches, it
// shows over the preview and its bar, list, confirm button and price field take the touches.
TEST_F(TrendsPreviewTest, ThePanelOpensOverThePresentedPreviewAndTakesTheTouches)
{
    sandbox();
    auto preview = presentPreview(2);
    // The module belongs to the preview here. It is stored in the fixture as well because
    // settleSearch works on module_.
    module_ = preview->linkModule();
    auto module = module_;
    ASSERT_EQ(module->window(), window_);

    ASSERT_TRUE(kit::testing::tap(module->brandButton()));
    settleSearch();
    EXPECT_EQ(module->searchBar()->alpha(), 1);
    EXPECT_TRUE(previewTouchReaches(module->searchBar()));
    auto list = module->searchController();
    ASSERT_FALSE(list->brands().empty());
    // Fetches the row actually on screen, so the check below also covers the list's position over
    // the preview.
    auto row = list->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(previewTouchReaches(row));
    const std::string chosen = list->brands().front().brandName;
    // The row takes the touch (above); the table hands its tap over as a selection.
    list->tableView()->userSelectRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    // Choosing the brand starts the search for its goods, and this waits for that answer too
    // before the state is read.
    settleSearch();
    EXPECT_EQ(module->goodsModel().brandName, chosen);
    EXPECT_EQ(module->searchState(), XQLinkGoodsController::InputType::goods) << "the goods name comes next";

    EXPECT_TRUE(previewTouchReaches(module->confirmButton()));
    // Pressed in the goods input with nothing typed: the panel closes, and the brand chosen before
    // stays in its cell.
    ASSERT_TRUE(kit::testing::tap(module->confirmButton()));
    settle();
    EXPECT_EQ(module->searchBar()->alpha(), 0) << "the confirm button closed the panel";
    EXPECT_EQ(module->brandLabel()->text(), chosen);

    ASSERT_TRUE(kit::testing::tap(module->priceButton()));
    settle();
    EXPECT_EQ(module->inputPriceField()->alpha(), 1);
    EXPECT_TRUE(previewTouchReaches(module->inputPriceField()));
    EXPECT_TRUE(module->inputPriceField()->isFirstResponder());
    // The panel lives in the window and not in the preview, so it is closed before the preview is
    // dismissed.
    module->hide();
    settle();
    flow_->dismissViewController(false);
    settle();
}

TEST_F(TrendsPreviewTest, ScreenshotsOfTheFilledPreview)
{
    // The first visit's guide is not part of these pictures.
    (void)KQUtil::isFirstLoadForKey(std::string("kFirstEnterTrendsPreview"));
    for (const auto& w : kLinkWidths) {
        SCOPED_TRACE(w.width);
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        // The fixture's window was created for another screen size and is reused here, so its
        // frame has to be brought in line with the preset.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        auto preview = presentPreview(3);
        auto module = preview->linkModule();
        auto& item = module->goodsModel();
        item.brandName = "Air Jordan";
        item.goodsBrandId = 1;
        item.title = "AJ1 芝加哥配色 高帮复刻版本";
        item.userPrice = "1299";
        module->refreshGoodsRows();
        module->refreshPriceRow();
        settle();
        layOutWindow();
        EXPECT_NEAR(module->view()->frame().size.width, w.width, 0.5);
        EXPECT_FALSE(module->brandLabel()->isHidden());
        EXPECT_FALSE(module->priceLabel()->isHidden());
        std::string path = std::string(PUBLISH_SHOTS_DIR) + "/trends-preview-filled-" + std::to_string(w.width) +
                           ".png";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, path), 0);
        flow_->dismissViewController(false);
        settle();
    }
}

TEST_F(TrendsPreviewTest, NextStepChecksTheEntryThenOpensTheComposerWithOrWithoutTheItem)
{
    struct Case {
        const char* name;
        const char* brandName;
        const char* title;
        const char* price;
        const char* alert;  // "" when the composer opens
        const char* button; // the alert's one button
        bool withGoods;
    };
    // Brand and goods name together open the composer with the item, with or without a price. A
    // completely empty entry opens it without one. A partial entry is stopped by an alert, and a
    // lone price has its own text and button.
    const Case cases[] = {
        {"brand without a goods name", "Nike", "", "", "请添加物品名称", "确定", false},
        {"brand and goods name without a price", "Nike", "Air Max 90", "", "", "", true},
        {"brand, goods name and price", "Nike", "Air Max 90", "1299", "", "", true},
        {"goods name without a brand", "", "Air Max 90", "1299", "请添加品牌", "确定", false},
        {"price only", "", "", "1299", "请记得添加物品哦", "好", false},
        {"nothing entered", "", "", "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto preview = presentPreview(2);
        // The entry is read from the module's item when the next step is taken, so the cells need
        // no refresh here.
        auto& item = preview->linkModule()->goodsModel();
        item.brandName = c.brandName;
        item.title = c.title;
        item.userPrice = c.price;
        preview->nextStep();
        settle();
        auto alert = visibleAlert();
        if (*c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), c.alert);
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0]->title(), c.button);
            // Closes the alert without running its button's action, so what is checked next is the
            // effect of the alert alone.
            alert->dismissWithoutAction();
            settle();
            // A refused entry leaves the preview on top, and the fields typed so far are still in
            // the item.
            EXPECT_EQ(flow_->topViewController(), preview);
            EXPECT_EQ(item.brandName, c.brandName) << "the entry is kept";
        } else {
            EXPECT_FALSE(alert);
            auto composer = std::dynamic_pointer_cast<XQPublishTrendsViewController>(flow_->topViewController());
            ASSERT_TRUE(composer);
            EXPECT_EQ(composer->imageModelArray().size(), 2u);
            settle();
            const auto& linked = composer->goodsGroupView()->goodsModelArray();
            // Also protects the element access below, since the list is empty in the case without
            // goods.
            ASSERT_EQ(linked.size(), c.withGoods ? 1u : 0u);
            if (c.withGoods) {
                EXPECT_EQ(linked[0].brandName, c.brandName);
                EXPECT_EQ(linked[0].title, c.title);
                EXPECT_EQ(linked[0].userPrice, c.price);
            }
        }
        flow_->dismissViewController(false);
        settle();
    }
}

TEST_F(TrendsPreviewTest, LeavingAsksFirstAndOnlyConfirmationClosesTheFlow)
{
    // 0 is the cancel button and 1 the confirm button, matching the titles checked below.
    for (int64_t button : {0, 1}) {
        SCOPED_TRACE(button);
        auto preview = presentPreview(1);
        preview->linkModule()->goodsModel().brandName = "Vans";
        const auto eventsBefore = events().size();
        ASSERT_TRUE(kiv_test::tapBackItem(preview));
        settle();
        ASSERT_GT(events().size(), eventsBefore);
        // The event is sent on tapping back, before the question is answered, so it appears for
        // both buttons.
        EXPECT_EQ(events()[eventsBefore], (kiv_test::Event{"record", R"({"version_2":"remake"})"}));
        auto alert = preview->leaveAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), "退出此次编辑?");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
        alert->tapButtonAtIndex(button);
        settle();
        if (button == 1) {
            EXPECT_FALSE(nav_->presentedViewController());
        } else {
            EXPECT_EQ(nav_->presentedViewController(), flow_);
            EXPECT_EQ(preview->linkModule()->goodsModel().brandName, "Vans");
            // After cancelling the preview is still presented, so the test closes it itself. After
            // confirming, the flow has already done that.
            flow_->dismissViewController(false);
            settle();
        }
    }
}

TEST_F(TrendsPreviewTest, TheGridSitsOverTheModuleAndTheGuideShowsOnTheFirstVisitOnly)
{
    // The order matters: the empty preview comes first and uses up the first visit, so the guide
    // is expected there and not in the preview with three pictures.
    for (size_t pictures : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(pictures);
        auto preview = presentPreview(pictures);
        EXPECT_EQ(preview->title(), "标识物品");
        EXPECT_EQ(preview->linkModule()->containerType(), 1);
        auto grid = preview->sliceImageView();
        // With no pictures there is no first size to go by, and 100 by 100 is passed to the height
        // calculation instead.
        kit::Size first = pictures ? kit::Size{300, 400} : kit::Size{100, 100};
        EXPECT_NEAR(grid->frame().size.height, grid->heightAccordingToTotal(pictures, first), 0.5);
        // The module begins exactly where the grid ends, so a change in the number of pictures
        // moves it up or down.
        EXPECT_NEAR(preview->linkModule()->view()->frame().origin.y, grid->frame().size.height, 0.5);
        // The module's own views and, on the very first visit, the guide picture.
        size_t guides = 0;
        // Counts image views placed directly in the module's view. On later visits there must be
        // none, so the module's own cells add nothing to the count.
        for (const auto& sub : preview->linkModule()->view()->subviews())
            if (std::dynamic_pointer_cast<kit::ImageView>(sub))
                ++guides;
        EXPECT_EQ(guides, pictures == 0 ? 1u : 0u);
        flow_->dismissViewController(false);
        settle();
    }
}

} // namespace

namespace {

// The search list under the naming panel: a tap on its empty table or its header, and any scroll,
// end the typing; the not-found header's look; clearData takes the header away.
TEST_F(LinkGoodsTest, TheSearchListEndsTypingOnItsEmptyTableAndOnAnyScroll)
{
    sandbox();
    auto module = makeModule(1);
    module->show(0);
    settleSearch();
    auto list = module->searchController();
    auto table = list->tableView();
    // The drag needs rows to move, so a list that came back empty would make the first part
    // meaningless.
    ASSERT_GT(table->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(module->searchBar()->isFirstResponder());

    // Rows on show: a drag of the list ends the typing.
    window_->layoutIfNeeded();
    // A point 100 points below the table's top edge, given in window coordinates because the drag
    // is sent to the window. Moving 40 points up from there scrolls the list.
    kit::Point middle = table->convertPoint({table->bounds().width() / 2, 100}, nullptr);
    kit::testing::drag(window_, middle, {middle.x, middle.y - 40}, 0.2);
    settle();
    EXPECT_FALSE(module->searchBar()->isFirstResponder());

    // Nothing found: the header says so in brand mode, on the light background, 15 pt in.
    module->searchBar()->becomeFirstResponder();
    ASSERT_TRUE(kit::testing::typeText("abc"));
    settleSearch();
    ASSERT_EQ(table->numberOfRowsInSection(0), 0);
    auto label = list->emptyHeaderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "没找到:abc,请选择已有品牌");
    EXPECT_DOUBLE_EQ(label->frame().x(), 15);
    EXPECT_DOUBLE_EQ(list->headerView()->frame().height(), 42);
    EXPECT_EQ(list->headerView()->backgroundColor(), XQTheme::lightBackground);

    // A tap on the header, then one on the empty table below it, each end the typing.
    ASSERT_TRUE(module->searchBar()->isFirstResponder());
    window_->layoutIfNeeded();
    // 21 is half of the header's 42 points, so the tap lands in the middle of it.
    kit::testing::tapAt(window_, list->headerView()->convertPoint({200, 21}, nullptr));
    runUntilIdle();
    EXPECT_FALSE(module->searchBar()->isFirstResponder());
    // Each tap is expected to end the typing, so the keyboard is brought back in between.
    // Otherwise the second check would pass without the tap doing anything.
    module->searchBar()->becomeFirstResponder();
    // 42 + 30 = 72 points down, that is 30 points below the header, on the part of the table
    // without rows.
    kit::testing::tapAt(window_, table->convertPoint({200, 42 + 30}, nullptr));
    runUntilIdle();
    EXPECT_FALSE(module->searchBar()->isFirstResponder());

    list->clearData();
    EXPECT_FALSE(table->tableHeaderView());
    EXPECT_FALSE(list->emptyHeaderLabel());
}

// "a" then "ab" while the answer to "a" is held back: only the rows of "ab" show, also once the late
// answer comes.
TEST_F(LinkGoodsTest, OnlyTheLatestSearchsAnswerShows)
{
    sandbox();
    auto module = makeModule(1);
    module->show(0);
    settleSearch();
    auto list = module->searchController();
    // The gate holds back the answer of each request that runs into it until it is opened, which
    // lets the test decide the order in which the answers arrive.
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/search/brands", sandbox::Fault{.gate = gate});
    ASSERT_TRUE(kit::testing::typeText("a"));
    // Waits until the request for "a" is really held. Replacing the fault any earlier could let it
    // through unhindered and the answers would come in the normal order.
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    // A plain fault lets the next search be answered at once, while the request already held stays
    // behind the gate.
    sandbox().server().setFault("/search/brands", sandbox::Fault{});
    ASSERT_TRUE(kit::testing::typeText("b"));
    settleSearch();
    // A copy, so that it still shows the earlier state if the late answer changes the list.
    const auto latest = list->brands();
    for (const auto& b : latest)
        EXPECT_NE(b.brandName.find("ab"), std::string::npos) << b.brandName;
    // The label exists just when nothing was found. Its text, or an empty string, is kept so that
    // a late answer cannot change the header unnoticed either.
    const std::string header = list->emptyHeaderLabel() ? list->emptyHeaderLabel()->text() : "";
    gate->open();
    // The late answer has to be dealt with before the comparison, otherwise the list would be
    // unchanged simply because nothing had arrived yet.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/search/brands") == 0; }));
    settle();
    EXPECT_EQ(list->brands().size(), latest.size());
    EXPECT_EQ(list->emptyHeaderLabel() ? list->emptyHeaderLabel()->text() : "", header);
    // Both were asked; the log holds them as the sandbox answered them, the late "a" last.
    auto asked = requestParams("/search/brands");
    // Two entries are needed for the index arithmetic below, which reads the last one and the one
    // before it.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2].value("keyword", ""), "ab");
    EXPECT_EQ(asked.back().value("keyword", ""), "a");
}

} // namespace
