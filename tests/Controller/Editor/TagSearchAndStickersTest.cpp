/*
 * Drives the tag search screen and the sticker controller against the sandbox server, and catches
 * what they hand to the editor through their delegates. Search tests put text in the field, call
 * the change handler and read the rows from the table's data source. Sticker tests fetch the list,
 * then follow a category tap through the guide and the panel to the chosen picture. Several
 * controllers in one test share the cached list, which is how new stickers are noticed. The
 * screenshot tests repeat both flows at three phone widths.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Tools/Pictures/XQPhotoEditorStickerController.h"
#include "Tools/Pictures/XQSearchTagViewController.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageCache.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/base/Dispatch.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

namespace {

// The three phone widths the screens are looked at.
const std::vector<std::pair<kit::Screen::Preset, double>> kTagSearchPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

// Keeps the names in the order they arrive, so a test can check both what was added and that
// nothing else was.
class TagCatcher final : public XQSearchTagViewControllerDelegate {
public:
    void addTag(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

// The news list stores each reported value, so an empty list means that the report was never made,
// which differs from a report of false.
class StickerCatcher final : public XQPhotoEditorStickerControllerDelegate {
public:
    void photoEditorStickerControllerAddSticker(const kit::ImagePtr& picture) override { added.push_back(picture); }
    void photoEditorStickerControllerExistNewStickers(bool exist) override { news.push_back(exist); }
    std::vector<kit::ImagePtr> added;
    std::vector<bool> news;
};

class TagSearchAndStickersTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "tagsearch"; }
    // The screenshot tests switch the main screen to other presets; setting the standard one again
    // keeps that from reaching the tests that follow.
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        EditorTest::TearDown();
    }

    // Lets go of the controllers this fixture holds before the base class releases its own
    // screens.
    void releaseScreens() override
    {
        search_.reset();
        stickers_.reset();
        EditorTest::releaseScreens();
    }

    // Makes a new controller on each call, so the one shown before must be dismissed first. The
    // delegate is set before presenting, so no report can be missed.
    void presentSearch()
    {
        search_ = kit::create<XQSearchTagViewController>();
        search_->delegate = catcher_;
        nav_->presentViewController(search_, false);
        settle();
    }

    // Does typing in two steps: fill the field, then tell the screen. The late-answer test takes
    // the first step alone, to change the text without calling the handler.
    void type(const std::string& text)
    {
        search_->searchTextField()->setText(text);
        search_->textDidChange();
    }

    // Asks the data source for each row instead of reading the cells on screen, so rows that do
    // not fit in the table are included.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        auto table = search_->resultTableView();
        for (int64_t i = 0; i < search_->numberOfRowsInSection(*table, 0); ++i)
            out.push_back(search_->cellForRowAtIndexPath(*table, {0, i})->textLabel()->text());
        return out;
    }

    // The alert showing in a window of its own, if any.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // A window counts only if its root is an alert, it is not hidden and the alert says it is
        // shown in its own window. A dismissed alert whose window still exists is therefore passed
        // over.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // Pass the number of list requests logged so far; a larger count proves that this call sent
    // one. The second wait is needed because a logged request does not mean that its answer has
    // been handled. A failed ASSERT here ends this helper only, not the test that called it. Do
    // not use it for an answer that is refused, since the download then never counts as finished.
    void fetch(const std::shared_ptr<XQPhotoEditorStickerController>& controller, size_t requestsBefore)
    {
        controller->requestJustOnce();
        ASSERT_TRUE(waitFor([&] { return sandbox().requestLog("/trend/stickers").size() > requestsBefore; }));
        ASSERT_TRUE(waitFor([&] { return controller->isDownloadFinished(); }));
        settle();
    }

    std::shared_ptr<TagCatcher> catcher_ = std::make_shared<TagCatcher>();
    std::shared_ptr<XQSearchTagViewController> search_;
    std::shared_ptr<XQPhotoEditorStickerController> stickers_;
};

TEST(TagSearchCutTest, CutKeepsWholeCharacters)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Length is counted in UTF-16 units. The first two texts have 17 and 18 units and lose the
    // excess. The third has 15 digits and an emoji of two units, 17 in all; a cut at 16 would
    // split the pair, so the whole emoji goes and 15 units remain.
    const std::vector<Case> cases = {
        {"0123456789abcdefg", "0123456789abcdef"},
        {"乔丹一代芝加哥配色复刻版本二零一五年", "乔丹一代芝加哥配色复刻版本二零一"},
        {"012345678901234😀", "012345678901234"},
        {"AJ1", "AJ1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string cut = XQSearchTagViewController::cutToLength(c.text, 16);
        EXPECT_EQ(cut, c.expected);
        EXPECT_LE(kit::utf16Length(cut), 16u);
    }
}

TEST_F(TagSearchAndStickersTest, TypingSuggestsAndChoosingAddsTheName)
{
    sandbox();
    presentSearch();
    EXPECT_TRUE(search_->searchTextField()->isFirstResponder());

    // Spaces only: no rows, no request; return keeps the screen.
    type("   ");
    EXPECT_TRUE(rows().empty());
    search_->textFieldShouldReturn(*search_->searchTextField());
    EXPECT_TRUE(catcher_->names.empty());
    EXPECT_EQ(nav_->presentedViewController(), search_);

    type("AJ");
    // The row for the typed text is there at once, before the server has answered.
    EXPECT_EQ(rows(), (std::vector<std::string>{"添加标签:AJ"}));
    ASSERT_TRUE(waitFor([&] { return !search_->suggestions().empty(); }));
    EXPECT_EQ(search_->suggestions().size(), 40u) << "limit 40";
    EXPECT_EQ(rows().size(), 41u);
    auto sent = requestParams("/tag/fillTag");
    // One request in total also shows that the spaces typed earlier sent none.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("tagName", ""), "AJ");

    // Row 0 is the typed text, so suggestion n sits in row n + 1: suggestion 1 is row 2, here and
    // in the selection below.
    std::string second = search_->suggestions()[1];
    EXPECT_EQ(rows()[2], second);
    search_->didSelectRowAtIndexPath(*search_->resultTableView(), {0, 2});
    settle();
    EXPECT_EQ(catcher_->names, (std::vector<std::string>{second}));
    EXPECT_FALSE(nav_->presentedViewController());
    // This event is the last one logged although a name was chosen, so it marks the closing of the
    // screen and not only a press on cancel.
    EXPECT_EQ(events().back(), (kiv_test::Event{"editPhoto", R"({"version_1":"addTagCancel"})"}));

    // The next presentation starts empty; row 0 adds the text as typed, return the trimmed text.
    nav_->presentViewController(search_, false);
    settle();
    EXPECT_EQ(search_->searchTextField()->text(), "");
    EXPECT_TRUE(rows().empty());
    type(" Dunk ");
    EXPECT_EQ(rows().at(0), "添加标签: Dunk ");
    search_->didSelectRowAtIndexPath(*search_->resultTableView(), {0, 0});
    settle();
    nav_->presentViewController(search_, false);
    settle();
    type(" Dunk ");
    search_->textFieldShouldReturn(*search_->searchTextField());
    settle();
    // Index 0 holds the suggestion chosen earlier. The row passes the spaces on, while the return
    // key trims them.
    EXPECT_EQ(catcher_->names.at(1), " Dunk ");
    EXPECT_EQ(catcher_->names.at(2), "Dunk");
}

TEST_F(TagSearchAndStickersTest, LongNamesAreCutAndLateOrRefusedAnswersLeaveRowZero)
{
    sandbox();
    presentSearch();
    // Sixteen characters are the longest name accepted without an alert; the next call adds a
    // seventeenth, which brings up the alert and is cut from the field.
    type("0123456789abcdef");
    EXPECT_FALSE(visibleAlert());
    type("0123456789abcdefg");
    auto alert = visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), "长度不能超过16");
    EXPECT_EQ(search_->searchTextField()->text(), "0123456789abcdef");
    // Closes the alert, so that it is not still showing during the steps below.
    alert->tapActionAtIndex(0);
    settle();

    // An answer for a text no longer in the field is dropped.
    type("AJ");
    // The field changes while the request for "AJ" may still be under way, and its answer must
    // then be compared with the new text.
    search_->searchTextField()->setText("Yeezy 350 自定义");
    ASSERT_TRUE(waitFor([&] { return requestParams("/tag/fillTag").size() >= 2; }));
    settle();
    EXPECT_TRUE(search_->suggestions().empty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"添加标签:Yeezy 350 自定义"}));

    // A refused answer changes nothing; row 0 still adds the text. (A late answer for "AJ" above
    // does not match this text either.)
    sandbox::Fault refused;
    refused.kind = sandbox::Fault::Kind::http500;
    sandbox().server().setFault("/tag/fillTag", refused);
    // The log already holds requests from the steps above, so the wait is for growth beyond this
    // count and not for a fixed number.
    size_t before = sandbox().requestLog("/tag/fillTag").size();
    type("Dunk");
    ASSERT_TRUE(waitFor([&] { return sandbox().requestLog("/tag/fillTag").size() > before; }));
    settle();
    EXPECT_TRUE(search_->suggestions().empty());
    search_->didSelectRowAtIndexPath(*search_->resultTableView(), {0, 0});
    settle();
    // The list holds one name, so neither the cut text nor the dropped answer added anything.
    EXPECT_EQ(catcher_->names, (std::vector<std::string>{"Dunk"}));
}

TEST_F(TagSearchAndStickersTest, NewStickersAreFlaggedFromTheSecondListOn)
{
    sandbox();
    auto catcher = std::make_shared<StickerCatcher>();
    stickers_ = XQPhotoEditorStickerController::initWithFrame({0, 44, 375, 104});
    stickers_->delegate = catcher;
    // Nothing is cached yet, and the highest known id is then 0.
    EXPECT_EQ(stickers_->maxStickerIdInCache(), 0);
    fetch(stickers_, 0);
    auto categories = stickers_->cachedCategories();
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_TRUE(catcher->news.empty()) << "the first list flags nothing";
    for (const auto& category : categories)
        EXPECT_FALSE(stickers_->reminderForCategory(category)->categoryExistsNew);
    EXPECT_EQ(stickers_->stickerCategoryView()->subviews().size(), 3u);
    // The same controller is asked again after a finished download; the log must stay at one
    // request.
    stickers_->requestJustOnce();
    settle();
    EXPECT_EQ(sandbox().requestLog("/trend/stickers").size(), 1u) << "once per editor";

    // The server adds a sticker with a higher id to the second category.
    sandbox().server().store().update("trend", [](kit::Json& trend) {
        // The id 999 is meant to lie above the cached ones, which is what makes the sticker new.
        // Its url is borrowed from a sticker already in the category, so it points at a picture
        // the list already uses.
        kit::Json sticker = {{"stickersId", 999},
                             {"url", trend["stickers"][1]["list"][0]["url"]},
                             {"stickersSortId", 2},
                             {"orderBy", 99}};
        trend["stickers"][1]["list"].push_back(sticker);
    });
    // Without the memory tier the next controller cannot find the list there and has to get it
    // from what was stored more lastingly.
    RZAutoCodingWarp::dropMemoryTier();
    auto next = XQPhotoEditorStickerController::initWithFrame({0, 44, 375, 104});
    next->delegate = catcher;
    // A value above 0 before any fetch of its own shows that this controller has picked up the
    // cached list.
    EXPECT_GT(next->maxStickerIdInCache(), 0);
    fetch(next, 1);
    // One report for the whole list, not one for each sticker.
    EXPECT_EQ(catcher->news, (std::vector<bool>{true}));
    categories = next->cachedCategories();
    auto flagged = next->reminderForCategory(categories[1]);
    ASSERT_TRUE(flagged);
    EXPECT_TRUE(flagged->categoryExistsNew);
    // Flags are kept per sticker under a key made from the model name and the id. Using at() makes
    // a missing key an error instead of a silent false.
    EXPECT_TRUE(flagged->stickersExistNew.at(XQPhotoEditorStickerController::getKeyForModel("ATStickersModel", 999)));
    EXPECT_FALSE(next->reminderForCategory(categories[0])->categoryExistsNew);

    // A refused answer keeps the cached list and its flags; the next call fetches again.
    RZAutoCodingWarp::dropMemoryTier();
    auto third = XQPhotoEditorStickerController::initWithFrame({0, 44, 375, 104});
    sandbox::Fault expired;
    expired.kind = sandbox::Fault::Kind::loginExpired;
    sandbox().server().setFault("/trend/stickers", expired);
    // Called directly because fetch() would wait for a finished download, which a refused answer
    // never gives. Two requests are already logged, so the third marks this one.
    third->requestJustOnce();
    ASSERT_TRUE(waitFor([&] { return sandbox().requestLog("/trend/stickers").size() >= 3; }));
    settle();
    EXPECT_FALSE(third->isDownloadFinished());
    EXPECT_EQ(third->cachedCategories().size(), 3u);
    EXPECT_TRUE(third->reminderForCategory(third->cachedCategories()[1])->categoryExistsNew);
    sandbox().server().clearFaults();

    // Tapping the category clears its badge, not its stickers'.
    third->stickerCategoryChosen(1);
    settle();
    // The reminder is read again after the tap, so the check is on the state the tap left behind.
    auto tapped = third->reminderForCategory(third->cachedCategories()[1]);
    EXPECT_FALSE(tapped->categoryExistsNew);
    EXPECT_TRUE(tapped->stickersExistNew.at(XQPhotoEditorStickerController::getKeyForModel("ATStickersModel", 999)));
    // The panel has a window of its own, which is hidden here so that it does not stay on screen
    // after the test.
    third->stickerWindow()->setHidden(true);
}

TEST_F(TagSearchAndStickersTest, GuideFirstThenPanelAndAStickerGoesToTheEditor)
{
    sandbox();
    auto catcher = std::make_shared<StickerCatcher>();
    stickers_ = XQPhotoEditorStickerController::initWithFrame({0, 44, 375, 104});
    stickers_->delegate = catcher;
    fetch(stickers_, 0);
    root_->view()->addSubview(stickers_->stickerCategoryView());

    // On the first choice of a category the guide comes up, and the event already names the
    // category. The panel's model is checked only after the guide has been dismissed and 0.3
    // seconds have passed.
    stickers_->stickerCategoryChosen(0);
    settle();
    ASSERT_TRUE(stickers_->firstUseGuideView());
    EXPECT_TRUE(stickers_->firstUseGuideView()->superview());
    EXPECT_EQ(events().back(), (kiv_test::Event{"sticker", R"({"version_1":"sort[球鞋]"})"}));
    stickers_->hideUseGuide();
    settle();
    advance(0.3);
    settle();
    ASSERT_TRUE(stickers_->stickersSortModel());
    EXPECT_EQ(stickers_->stickersSortModel()->title, "球鞋");
    EXPECT_FALSE(stickers_->stickerWindow()->isHidden());

    auto grid = stickers_->collectionView();
    // The grid has to be laid out before it can be asked for a cell; the wait below also copes
    // with a cell that is not there yet.
    grid->layoutIfNeeded();
    ASSERT_TRUE(waitFor([&] {
        auto cell = std::dynamic_pointer_cast<XQPhotoEditorStickerCollectionCell>(grid->cellForItemAtIndexPath({0, 0}));
        return cell && cell->isFinishLoad();
    }));
    EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "stickers still loading";
    EXPECT_TRUE(
        kit::testing::screenshot(stickers_->stickerWindow(), std::string(EDITOR_SHOTS_DIR) + "/sticker-panel-375.png"));
    // One choice both hands the picture to the editor and closes the panel.
    stickers_->stickerChosenAtIndex(0);
    settle();
    ASSERT_EQ(catcher->added.size(), 1u);
    EXPECT_TRUE(catcher->added[0]->hasAlpha()) << "a sticker keeps its transparency";
    EXPECT_TRUE(stickers_->stickerWindow()->isHidden());

    // The cover and the guide are shown only: reduced to the pixels their views draw; the sticker
    // goes onto the photo at full size. No full picture is kept in the memory tier for any of them.
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    const auto& sort = *stickers_->stickersSortModel();
    auto coverView = std::dynamic_pointer_cast<XQPhotoEditorStickerCategoryView>(
        stickers_->stickerCategoryView()->subviews().front());
    ASSERT_TRUE(coverView);
    auto cover = coverView->button()->image();
    ASSERT_TRUE(cover);
    const double scale = kit::Screen::mainScreen().scale();
    // The button's width in points times the screen scale gives the pixels it can draw. Rounding
    // up allows for a product that is not whole.
    EXPECT_LE(cover->pixelWidth(), std::ceil(coverView->button()->bounds().width() * scale));
    // The lookup must not put the picture into the memory tier itself, or the loop below would
    // find it there and fail.
    auto sticker = cache.imageFromDisk(sort.list.front().url, kit::net::ImageCache::KeepInMemory::no);
    ASSERT_TRUE(sticker);
    EXPECT_EQ(catcher->added[0]->pixelWidth(), sticker->pixelWidth());
    EXPECT_EQ(catcher->added[0]->pixelHeight(), sticker->pixelHeight());
    EXPECT_GT(sticker->pixelWidth(), cover->pixelWidth()) << "the cover is the first sticker, reduced";
    // Each picture has to be on disk and absent from memory, so a later use can load it again
    // without the full size staying in memory.
    for (const std::string& url : {sort.cover, sort.guide, sort.list.front().url}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(cache.imageFromMemory(url));
        EXPECT_TRUE(cache.diskImageExists(url));
    }

    // A second tap on the category opens the panel directly.
    stickers_->stickerCategoryChosen(0);
    settle();
    EXPECT_FALSE(stickers_->stickerWindow()->isHidden());
    // The guide view still exists after its first use; only its missing superview shows that it
    // was not brought up again.
    EXPECT_FALSE(stickers_->firstUseGuideView()->superview());
    stickers_->hide();
    settle();
}

// The stickers at the three widths: the categories' strip (covers reduced for their views), the use
// guide over it and the panel with every shown sticker loaded.
TEST_F(TagSearchAndStickersTest, ScreenshotsOfTheStickers)
{
    sandbox();
    auto picturesArrive = [] { EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading"; };
    const std::string dir = EDITOR_SHOTS_DIR;
    for (auto [preset, width] : kTagSearchPhones) {
        SCOPED_TRACE(width);
        const std::string suffix = "-" + std::to_string(int(width)) + ".png";
        // The screen is changed first, because the window takes its frame from it and the
        // controller below is created for the same width.
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        kit::UserDefaults::standard().removeObjectForKey("kStickerCategory1FirstClick"); // the guide again
        auto controller = XQPhotoEditorStickerController::initWithFrame({0, 44, width, 104});
        // The count is read anew in each round, since every earlier width has added a request to
        // the log.
        fetch(controller, sandbox().requestLog("/trend/stickers").size());
        root_->view()->addSubview(controller->stickerCategoryView());
        picturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, dir + "/sticker-strip" + suffix));

        // The saved click was removed above, so this tap brings up the guide at each width and not
        // only at the first.
        controller->stickerCategoryChosen(0);
        advance(0.3);
        picturesArrive();
        ASSERT_TRUE(controller->firstUseGuideView() && controller->firstUseGuideView()->superview());
        EXPECT_TRUE(kit::testing::screenshot(controller->stickerWindow(), dir + "/sticker-guide" + suffix));
        controller->hideUseGuide();
        settle();
        advance(0.3);
        settle();
        ASSERT_TRUE(controller->stickersSortModel());
        auto grid = controller->collectionView();
        grid->layoutIfNeeded();
        // Waits until no visible sticker is still loading. An empty grid counts as not ready;
        // otherwise the wait would end before the first cell exists and the picture would show an
        // empty panel.
        ASSERT_TRUE(waitFor([&] {
            for (const auto& cell : grid->visibleCells()) {
                auto sticker = std::dynamic_pointer_cast<XQPhotoEditorStickerCollectionCell>(cell);
                if (sticker && !sticker->isFinishLoad())
                    return false;
            }
            return !grid->visibleCells().empty();
        }));
        settle();
        EXPECT_TRUE(kit::testing::screenshot(controller->stickerWindow(), dir + "/sticker-panel" + suffix));
        // Strip and panel are taken away before the next width, because each round adds a new
        // strip to the same root view and shows another sticker window.
        controller->hide();
        settle();
        controller->stickerCategoryView()->removeFromSuperview();
        controller->stickerWindow()->setHidden(true);
    }
}

TEST_F(TagSearchAndStickersTest, ScreenshotsOfTheTagSearch)
{
    sandbox();
    for (auto [preset, width] : kTagSearchPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        presentSearch();
        type("AJ");
        // Without this wait the picture could be taken while only row 0 is there.
        ASSERT_TRUE(waitFor([&] { return !search_->suggestions().empty(); }));
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/tag-search-" +
                                                          std::to_string(int(width)) + ".png"));
        // Cancelling dismisses the screen, which leaves the navigation controller free to present
        // a new one in the next round.
        ASSERT_TRUE(kiv_test::tapView(search_->cancelButton()));
        settle();
    }
}

} // namespace
