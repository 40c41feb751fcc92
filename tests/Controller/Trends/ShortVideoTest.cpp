/*
 * Drives the short-video screens inside a hosted app: filming, previewing with export, and the
 * grid of saved drafts. Each test presents or pushes a screen, calls its methods directly, lets
 * the main run loop work through settle, advance or runUntil, and then checks what is shown, which
 * files exist and which events were logged. The recorder tests share recorder_ and presented_, so
 * presentRecorder must run before any helper that presses the button or reads the bar. Tests that
 * go on to publishing register a stub screen in the shared router and take the parameters it
 * receives as the result; TearDown clears that router again.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Controller/Base/XQNavItemTool.h"
#include "tests/support/Patterns.h"
#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Controller/Trends/XQVidePreviewViewController.h"
#include "Util/XQVideoDrafts.h"
#include "Controller/Trends/XQVideoTempViewController.h"
#include "View/Trends/XQVideoProgressView.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AssetExportSession.h"
#include "kit/media/FilterSwipeView.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/Recorder.h"
#include "kit/media/SampleVideo.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "tests/support/HostedAppTest.h"
#include "ui/XQNavigationController.h"

namespace {

using kiv_test::Event;

// Builds the expected event for comparison with events(). The payload is serialised text, not a
// JSON value, so recordEvent("record", "save") carries an object with "save" under the key
// "version_2", dumped to a string.
Event recordEvent(const std::string& event, const std::string& value)
{
    return {event, kit::Json{{"version_2", value}}.dump()};
}

struct MeanRgb {
    double r = 0, g = 0, b = 0;
};

// Averages each colour channel over all pixels, reading a pixel as 32 bits with red in bits 16 to
// 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored. A pixel 0x00204060 adds 32, 64
// and 96. The image needs at least one pixel, since the sums are divided by the pixel count.
MeanRgb meanOf(const kit::Image& image)
{
    MeanRgb m;
    // The width is widened first so that the product is computed in size_t.
    size_t n = size_t(image.pixelWidth()) * image.pixelHeight();
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < n; ++i) {
        m.r += (px[i] >> 16) & 0xff;
        m.g += (px[i] >> 8) & 0xff;
        m.b += px[i] & 0xff;
    }
    m.r /= double(n);
    m.g /= double(n);
    m.b /= double(n);
    return m;
}

class ShortVideoTest : public kiv_test::HostedAppTest {
protected:
    const char* homeTag() const override { return "video"; }

    // The router is shared by the whole process and its registered screens capture local variables
    // of a test body by reference. Those variables are gone by now, so the registrations are
    // dropped first, before anything could open such a screen. The shared recorder is reset only
    // after the base class has torn down.
    void TearDown() override
    {
        ScreenRouter::shared().resetForTesting();
        HostedAppTest::TearDown();
        kit::Recorder::resetShared();
    }

    // As long as the fixture holds these shared pointers the recorder and its navigation
    // controller stay alive, so they are let go before the base class releases its own screens.
    void releaseScreens() override
    {
        presented_.reset();
        recorder_.reset();
        HostedAppTest::releaseScreens();
    }

    // Presents the recorder in its own navigation controller, as the publish entry does, filming
    // small frames so that recording stays quick.
    void presentRecorder()
    {
        // A second call replaces recorder_ and presented_. A session or alert window fetched
        // before it belongs to the earlier screen.
        recorder_ = XQMicroVideoViewController::init();
        recorder_->recorder()->videoSize = {96, 96};
        presented_ = XQNavigationController::makeWithRoot(recorder_);
        nav_->presentViewController(presented_, false);
        settle();
    }

    // Holds the record button for `seconds` of virtual time, then releases it and waits until
    // the bar's sections and the session's segments agree again.
    void press(double seconds)
    {
        recorder_->touchDown();
        // press(0) releases without letting any virtual time pass, which is how the tests make a
        // press that ends before a frame was filmed.
        if (seconds > 0)
            advance(seconds);
        recorder_->touchUp();
        waitInStep();
    }

    // The recorder can stop before its last segment is counted, so the wait asks for both: no
    // recording, and as many sections as segments. A failed ASSERT_TRUE returns from this helper
    // only; the test is marked as failed, but the caller carries on with its next line.
    void waitInStep()
    {
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] {
                return !recorder_->recorder()->isRecording() && recorder_->progress()->sectionArray().size() ==
                                                                    recorder_->recorder()->session()->segmentsCount();
            },
            60));
        settle();
    }

    // Both buttons are looked up on each call, so they follow recorder_ when presentRecorder
    // replaces it.
    std::shared_ptr<kit::Button> doneButton() const { return recorder_->rightItems()->rightButton(); }
    std::shared_ptr<kit::Button> draftButton() const { return recorder_->rightItems()->rightExtendsButton(); }

    // A movie of `seconds` made by the sample drawing.
    std::string sampleMovie(const std::string& path, double seconds = 1, unsigned variant = 1)
    {
        // EXPECT is used here and in sessionOf because the fatal ASSERT macros only compile in
        // functions that return void.
        EXPECT_TRUE(kit::media::writeSampleVideo(path, 160, 160, seconds, variant));
        return path;
    }

    // Makes a new session around one existing file. The preview tests call it repeatedly on the
    // same movie, so that each preview starts from a session of its own.
    std::shared_ptr<kit::RecordSession> sessionOf(const std::string& path)
    {
        auto session = kit::RecordSession::create();
        EXPECT_TRUE(session->addSegmentWithURL(path));
        return session;
    }

    // The alert showing in a window of its own, if any.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // A window counts only if its root is an alert, it is not hidden and the alert is shown in
        // its own window; the first match wins. With no match the result is null, so callers
        // assert on it before reading the message. The recorder's own question is reached through
        // its alertWindow() instead.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // Lists every name in the folder, whatever its extension and in no particular order. With the
    // error code passed in, a folder that is missing or is really a file gives an empty list
    // instead of an exception, which lets a wait poll this before the first draft exists.
    std::vector<std::string> draftFiles()
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(XQVideoDrafts::folder(), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // presented_ is the navigation controller around recorder_. Tests compare it with what nav_
    // presents to tell whether the recorder is still up.
    std::shared_ptr<XQMicroVideoViewController> recorder_;
    std::shared_ptr<kit::ViewController> presented_;
};

// --- Recorder ----------------------------------------------------------------------------------------------

TEST_F(ShortVideoTest, TicksDriveTheHintTheBarAndTheButtons)
{
    // The timer method is called by hand instead of holding the button, so the count is exact.
    // 1800 ticks stand for 30 seconds, which makes 60 ticks one second.
    presentRecorder();
    EXPECT_EQ(recorder_->tipsLabel()->text(), "最长可拍摄30秒");
    EXPECT_TRUE(recorder_->resetButton()->isHidden());
    EXPECT_FALSE(doneButton()->isEnabled());
    EXPECT_FALSE(draftButton()->isEnabled());

    // Ticks are running totals, so the rows must ascend. The buttons come on only above 180 ticks:
    // three seconds exactly is not enough, 181 is. The hint keeps its opening text until the first
    // full second, then shows 30 less the full seconds, so 180 ticks give 27. The bar value is the
    // largest even number below the count, over 1800: 60 ticks give 58, 181 give 180.
    struct Case {
        int64_t ticks;
        bool done;
        const char* tips;
        double bar;
    };
    // The bar moves on even counts only: after 61 ticks it shows 60 / 1800.
    const Case cases[] = {
        {1, false, "最长可拍摄30秒", 0},           {60, false, "还可拍摄29秒", 58.0 / 1800},
        {61, false, "还可拍摄29秒", 60.0 / 1800},  {180, false, "还可拍摄27秒", 178.0 / 1800},
        {181, true, "还可拍摄27秒", 180.0 / 1800}, {1740, true, "还可拍摄1秒", 1738.0 / 1800},
    };
    int64_t count = 0;
    for (const auto& c : cases) {
        // The count carries over from the row before, so the row for 60 adds only 59 ticks to the
        // one already made.
        while (count < c.ticks) {
            recorder_->timerExec();
            ++count;
        }
        EXPECT_EQ(recorder_->timerCount(), c.ticks);
        EXPECT_EQ(doneButton()->isEnabled(), c.done) << c.ticks;
        EXPECT_EQ(draftButton()->isEnabled(), c.done) << c.ticks;
        EXPECT_EQ(recorder_->tipsLabel()->text(), c.tips) << c.ticks;
        EXPECT_NEAR(recorder_->progress()->progress(), c.bar, 1e-6) << c.ticks;
        EXPECT_FALSE(recorder_->resetButton()->isHidden()) << c.ticks;
    }
}

TEST_F(ShortVideoTest, PressesMakeOneSectionAndOneSegmentEachAndDeleteInTwoTaps)
{
    presentRecorder();
    press(2);
    press(2);
    auto session = recorder_->recorder()->session();
    ASSERT_EQ(session->segmentsCount(), 2u);
    ASSERT_EQ(recorder_->progress()->sectionArray().size(), 2u);
    // Two presses of two seconds at 60 ticks a second make 240; the tolerance covers a few ticks
    // around the presses.
    EXPECT_NEAR(double(recorder_->timerCount()), 240, 4);
    EXPECT_TRUE(doneButton()->isEnabled());
    // The path is copied now because the segment will have left the session by the time its file
    // is checked.
    std::string second = session->segments()[1]->url();
    ASSERT_TRUE(std::filesystem::exists(second));

    // The first tap only marks the last segment.
    recorder_->deleteSection();
    EXPECT_EQ(session->segmentsCount(), 2u);
    EXPECT_TRUE(recorder_->progress()->selectionView());
    // A press in between cancels the mark; the next tap marks again.
    press(0.5);
    EXPECT_EQ(session->segmentsCount(), 3u);
    // With three segments and no mark left, the taps go in pairs: this one marks the third and the
    // next removes it, then the following pair marks and removes the second. One segment is left.
    recorder_->deleteSection();
    EXPECT_EQ(session->segmentsCount(), 3u);
    recorder_->deleteSection();
    EXPECT_EQ(session->segmentsCount(), 2u);
    recorder_->deleteSection();
    recorder_->deleteSection();
    EXPECT_EQ(session->segmentsCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(second)) << "the deleted segment's file goes with it";
    // After a delete the tick count must fall back to where the bar stands, about 120 for the one
    // remaining two-second press, which is under the 180 the buttons need. If there is not exactly
    // one section, -1 turns into -1800, which no tick count can equal, so the check fails.
    double start = recorder_->progress()->sectionArray().size() == 1 ? recorder_->progress()->progress() : -1;
    EXPECT_EQ(recorder_->timerCount(), int64_t(start * 1800));
    EXPECT_FALSE(doneButton()->isEnabled()) << "back below three seconds";

    // A press too short for any frame takes its section back off the bar.
    press(0);
    EXPECT_EQ(session->segmentsCount(), 1u);
    EXPECT_EQ(recorder_->progress()->sectionArray().size(), 1u);

    // Deleting the only segment hides "< 删除"; leaving still asks, something was recorded.
    recorder_->deleteSection();
    recorder_->deleteSection();
    EXPECT_EQ(session->segmentsCount(), 0u);
    EXPECT_EQ(recorder_->timerCount(), 0);
    EXPECT_TRUE(recorder_->resetButton()->isHidden());
    recorder_->close();
    settle();
    EXPECT_FALSE(recorder_->alertWindow()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByText(recorder_->alertWindow(), "放弃视频吗？"));
}

// What the member does while the last release's segment is still closing waits for it: a new press
// (also after a press too short for any frame), a two-tap delete and "完成" all see the bar and the
// recording agree.
TEST_F(ShortVideoTest, ActionsWhileASegmentClosesWaitForIt)
{
    presentRecorder();
    auto session = recorder_->recorder()->session();
    // Unlike waitInStep, this waits for the closing to finish and not for the counts to agree.
    // Agreement is what the test has to prove, so inStep checks it afterwards.
    auto idle = [&] {
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return !recorder_->recorder()->isRecording() && !recorder_->segmentsClosing(); }, 60));
        settle();
    };
    auto inStep = [&] { return recorder_->progress()->sectionArray().size() == session->segmentsCount(); };

    // A press too short for a frame and, before its segment has closed, a real one.
    recorder_->touchDown();
    // touchDown and touchUp are called directly because press() would wait for the segment to
    // close, and the overlap is the point here. Only the second press leaves a segment, so one is
    // expected.
    recorder_->touchUp();
    recorder_->touchDown();
    advance(1.5);
    recorder_->touchUp();
    idle();
    EXPECT_EQ(session->segmentsCount(), 1u);
    EXPECT_TRUE(inStep());

    // A release and at once the two taps of a delete: the segment just made goes, none other.
    press(1.5);
    ASSERT_EQ(session->segmentsCount(), 2u);
    std::string first = session->segments()[0]->url();
    recorder_->touchDown();
    advance(1.5);
    recorder_->touchUp();
    // Both taps come without running the loop in between, while the third segment may still be
    // closing. The count goes from two to three and back to two, and the first segment must still
    // be the same file.
    recorder_->deleteSection();
    recorder_->deleteSection();
    idle();
    EXPECT_EQ(session->segmentsCount(), 2u);
    EXPECT_TRUE(inStep());
    EXPECT_EQ(session->segments()[0]->url(), first);

    // A release and at once "完成": the preview gets the session with that last segment.
    recorder_->touchDown();
    advance(1.5);
    recorder_->touchUp();
    // Two segments remained after the delete and this press adds one, so the preview must get
    // three. Two would mean that it opened before the last segment was in the session.
    recorder_->save();
    auto navigation = recorder_->navigationController();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] {
            // The cast gives null while another kind of screen is on top, so the wait ends only
            // once a preview is showing.
            return std::dynamic_pointer_cast<XQVidePreviewViewController>(navigation->topViewController()) != nullptr;
        },
        120));
    auto preview = std::dynamic_pointer_cast<XQVidePreviewViewController>(navigation->topViewController());
    EXPECT_EQ(preview->session()->segmentsCount(), 3u);
    EXPECT_EQ(recorder_->progress()->sectionArray().size(), 3u);
}

TEST_F(ShortVideoTest, ThirtySecondsOpenThePreviewWhileHeldAndComingBackStartsAfresh)
{
    presentRecorder();
    recorder_->touchDown();
    // The button is held 0.2 seconds past the limit and not released, so only the limit itself can
    // open the preview. The count must stop at exactly 1800 although time went on.
    advance(30.2);
    auto navigation = recorder_->navigationController();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] {
            return std::dynamic_pointer_cast<XQVidePreviewViewController>(navigation->topViewController()) != nullptr;
        },
        120));
    auto preview = std::dynamic_pointer_cast<XQVidePreviewViewController>(navigation->topViewController());
    EXPECT_EQ(recorder_->timerCount(), 1800);
    ASSERT_EQ(preview->session()->segmentsCount(), 1u);
    EXPECT_NEAR(preview->session()->duration(), 30, 0.2);
    // The finger lifts after the preview opened: the recording keeps its segment.
    recorder_->touchUp();
    settle();
    EXPECT_EQ(preview->session()->segmentsCount(), 1u);

    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(recorder_->timerCount(), 0);
    EXPECT_EQ(recorder_->tipsLabel()->text(), "最长可拍摄30秒");
    EXPECT_TRUE(recorder_->progress()->sectionArray().empty());
    EXPECT_EQ(recorder_->recorder()->session()->segmentsCount(), 0u);
    // Coming back gives the recorder a new session instead of emptying the old one. The local
    // preview pointer keeps the old session reachable after the pop, which makes this comparison
    // possible.
    EXPECT_NE(recorder_->recorder()->session(), preview->session());
}

TEST_F(ShortVideoTest, DraftIsNamedByTimeAndRandomNumberAndAFailedSaveKeepsTheScreen)
{
    // The folder cannot be made (a file stands in its place): the screen stays with its recording.
    std::filesystem::create_directories(std::filesystem::path(XQVideoDrafts::folder()).parent_path());
    std::ofstream(XQVideoDrafts::folder()) << "in the way";
    presentRecorder();
    press(4);
    recorder_->saveTempVideo();
    settle();
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "貌似除了点问题？");
    EXPECT_EQ(nav_->presentedViewController(), presented_);
    EXPECT_EQ(recorder_->recorder()->session()->segmentsCount(), 1u);

    std::filesystem::remove(XQVideoDrafts::folder());
    recorder_->saveTempVideo();
    // The file can appear while the export is still writing, so the wait also asks for the export
    // to be over before the movie is opened and measured.
    ASSERT_TRUE(
        kit::RunLoop::main().runUntil([&] { return !draftFiles().empty() && !recorder_->runningExport(); }, 180));
    advance(1);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    auto names = draftFiles();
    ASSERT_EQ(names.size(), 1u);
    // Ten digits with an optional fraction, an underscore and a number of one to ten digits, as in
    // 1700000200.5_1.mp4. Ten digits are enough for any unsigned 32-bit number.
    EXPECT_TRUE(kiv_test::matchesPattern(names[0], R"(\d{10}(\.\d+)?_\d{1,10}\.mp4)")) << names[0];
    auto asset = kit::MediaAsset::assetWithURL(XQVideoDrafts::folder() + "/" + names[0]);
    ASSERT_TRUE(asset);
    EXPECT_NEAR(asset->duration(), 4, 0.2);
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), recordEvent("record", "save")), recorded.end());
}

TEST_F(ShortVideoTest, LeavingAsksOnlyAfterRecording)
{
    presentRecorder();
    recorder_->close();
    advance(1);
    settle();
    EXPECT_FALSE(nav_->presentedViewController()) << "nothing recorded: closes at once";

    presentRecorder();
    press(1);
    recorder_->close();
    settle();
    // The same window is used for both rounds: it hides after "继续拍摄" and the next close() must
    // show it again.
    auto window = recorder_->alertWindow();
    ASSERT_FALSE(window->isHidden());
    ASSERT_TRUE(kit::testing::tap(kit::testing::findViewByText(window, "继续拍摄")));
    settle();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(nav_->presentedViewController(), presented_);

    recorder_->close();
    settle();
    ASSERT_TRUE(kit::testing::tap(kit::testing::findViewByText(window, "放弃")));
    advance(1);
    settle();
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(nav_->presentedViewController());
    auto recorded = events();
    // Three equals the number of close() calls in this test, counting the one that left at once
    // and the one answered with "继续拍摄".
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), recordEvent("record", "cancel")), 3);
}

// --- Preview -----------------------------------------------------------------------------------------------

TEST_F(ShortVideoTest, LooksAreLoggedByFilterNameAndNextStepExportsTheChosenLook)
{
    std::string source = sampleMovie((home_ / "look.mp4").string(), 1.5);
    auto preview = XQVidePreviewViewController::initWithRecorderSession(sessionOf(source));
    std::optional<kit::Json> opened;
    // The stub stands where the publish screen would open. It keeps the parameters in opened, so
    // opened having a value tells the test that the export ended and the next screen was asked
    // for.
    ScreenRouter::shared().registerScreen("XQVidePublishViewController", [&](const kit::Json& parameters) {
        opened = parameters;
        return kit::create<kit::ViewController>();
    });
    push(preview);
    auto filters = preview->filterView();
    ASSERT_EQ(filters->filters().size(), 6u);
    // Going through index 0 makes the second choice of index 2 a real change. Noir is then
    // expected twice, and the total of two shows that index 0 added nothing.
    filters->setSelectedIndex(2);
    filters->setSelectedIndex(0);
    filters->setSelectedIndex(2);
    auto recorded = events();
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), recordEvent("systemLog", "CIPhotoEffectNoir")), 2);
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(), [](const Event& e) { return e.name == "systemLog"; }), 2)
        << "the plain look has no name and logs nothing";

    auto before = kit::MediaAsset::assetWithURL(source)->copyImageAtTime(0.5);
    ASSERT_TRUE(before);
    auto colour = meanOf(*before);
    // This guards the grey check at the end: if the source were already grey, a grey export would
    // not prove that the look was applied.
    ASSERT_GT(std::abs(colour.r - colour.g) + std::abs(colour.g - colour.b), 10) << "the sample is not grey";

    preview->nextStep();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return opened.has_value(); }, 180));
    EXPECT_EQ(opened->value("fileUrl", ""), preview->realUrl());
    EXPECT_FALSE(opened->contains("firstGoods"));
    auto frame = kit::MediaAsset::assetWithURL(preview->realUrl())->copyImageAtTime(0.5);
    ASSERT_TRUE(frame);
    auto grey = meanOf(*frame);
    // In a grey picture the three channel means are equal; the tolerance of 3 leaves room for
    // rounding in the encoded movie.
    EXPECT_NEAR(grey.r, grey.g, 3);
    EXPECT_NEAR(grey.g, grey.b, 3);
}

TEST_F(ShortVideoTest, NextStepChecksTheLinkedGoods)
{
    std::string source = sampleMovie((home_ / "goods.mp4").string());
    struct Case {
        const char* brand;
        const char* name;
        const char* price;
        const char* alert; // nullptr: goes on
        const char* button;
        bool goods;
    };
    // Brand and name together go on with the goods, even without a price. A brand without a name
    // asks for the name, a name without a brand asks for the brand, and a price alone asks for the
    // goods. With all three empty the export goes on without "firstGoods".
    const Case cases[] = {
        {"Kiv", "跑鞋一号", "", nullptr, nullptr, true},   {"Kiv", "", "899", "请添加物品名称", "确定", false},
        {"", "跑鞋一号", "", "请添加品牌", "确定", false}, {"", "", "", nullptr, nullptr, false},
        {"", "", "899", "请记得添加物品哦", "好", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + "/" + c.name + "/" + c.price);
        ATGoodsModel goods;
        goods.brandName = c.brand;
        goods.title = c.name;
        goods.userPrice = c.price;
        std::optional<kit::Json> opened;
        // Registered anew for every row because the closure refers to this row's opened, which
        // ends with the loop body.
        ScreenRouter::shared().registerScreen("XQVidePublishViewController", [&](const kit::Json& parameters) {
            opened = parameters;
            return kit::create<kit::ViewController>();
        });
        auto preview = XQVidePreviewViewController::initWithRecorderSession(sessionOf(source));
        // The goods are written straight into the module through the reference it hands out, so no
        // panel has to be opened for this.
        preview->linkModule()->goodsModel() = goods;
        push(preview);
        preview->nextStep();
        settle();
        if (c.alert) {
            auto alert = visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), c.alert);
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0]->title(), c.button);
            EXPECT_FALSE(preview->runningExport()) << "nothing is exported";
            alert->tapActionAtIndex(0);
            settle();
        } else {
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return opened.has_value(); }, 180));
            EXPECT_EQ(opened->contains("firstGoods"), c.goods);
            if (c.goods)
                EXPECT_EQ((*opened)["firstGoods"].value("brandName", ""), c.brand);
        }
        // Back to the root so that the next row pushes its preview onto a clean stack.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The module under the video is the publish screens' own, dark, telling the preview when its panel
// opens and closes; goods named in it go on with "下一步".
TEST_F(ShortVideoTest, TheLinkGoodsModuleUnderTheVideoNamesTheFirstGoods)
{
    std::string source = sampleMovie((home_ / "linked.mp4").string());
    std::optional<kit::Json> opened;
    ScreenRouter::shared().registerScreen("XQVidePublishViewController", [&](const kit::Json& parameters) {
        opened = parameters;
        return kit::create<kit::ViewController>();
    });
    auto preview = XQVidePreviewViewController::initWithRecorderSession(sessionOf(source));
    push(preview);
    auto module = preview->linkModule();
    EXPECT_TRUE(module->darkMode());
    EXPECT_EQ(module->containerType(), 2);
    EXPECT_EQ(module->view()->superview(), preview->view());
    // The module holds its delegate weakly, so it is locked for the comparison, and the preview is
    // cast to the delegate type to compare like with like.
    EXPECT_EQ(module->delegate().lock(), std::dynamic_pointer_cast<XQLinkGoodsControllerDelegate>(preview));
    // Kept from before the panel opens, to check later that the same items come back.
    auto rightItems = preview->navigationItem().rightBarButtonItems();
    ASSERT_FALSE(rightItems.empty());

    // Opening the panel empties the bar; closing it gives the items back.
    module->brandButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    EXPECT_TRUE(preview->navigationItem().rightBarButtonItems().empty());
    ASSERT_EQ(preview->navigationItem().leftBarButtonItems().size(), 1u);
    EXPECT_FALSE(kit::testing::findViewByText(preview->navigationItem().leftBarButtonItems()[0]->customView(), "重拍"));
    ATGoodsModel picked;
    picked.title = "跑鞋一号";
    picked.brandName = "Kiv";
    // Calls the module as the goods search does when a member picks something, which also closes
    // the panel.
    module->goodsSearchViewControllerDidSelectGoods(picked);
    settle();
    EXPECT_EQ(preview->navigationItem().rightBarButtonItems(), rightItems);
    EXPECT_EQ(module->goodsLabel()->text(), "跑鞋一号");

    preview->nextStep();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return opened.has_value(); }, 180));
    ASSERT_TRUE(opened->contains("firstGoods"));
    EXPECT_EQ((*opened)["firstGoods"].value("brandName", ""), "Kiv");
    EXPECT_EQ((*opened)["firstGoods"].value("title", ""), "跑鞋一号");
}

TEST_F(ShortVideoTest, FailedExportKeepsThePreviewAndBackDependsOnTheEntry)
{
    std::string source = sampleMovie((home_ / "draft.mp4").string());
    // A draft whose output cannot be written: the export fails, the screen stays.
    std::ofstream(home_ / "blocker") << "a file where a folder would be";
    // The initialiser decides how the preview behaves. This one takes an output path and is the
    // draft entry; initWithRecorderSession, further down, is the entry after recording.
    auto unwritable = XQVidePreviewViewController::initWithSession(sessionOf(source),
                                                                   (home_ / "blocker" / "x.mp4").string());
    push(unwritable);
    unwritable->nextStep();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !unwritable->runningExport(); }, 180));
    settle();
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "貌似除了点问题？");
    EXPECT_EQ(nav_->topViewController(), unwritable);
    EXPECT_TRUE(std::filesystem::exists(source)) << "the recording is kept";

    // From a draft: no "重拍", no save button, back pops at once.
    auto retakeShown = [](kit::ViewController& screen) {
        for (const auto& item : screen.navigationItem().leftBarButtonItems())
            if (item->customView() && kit::testing::findViewByText(item->customView(), "重拍"))
                return true;
        return false;
    };
    EXPECT_FALSE(retakeShown(*unwritable));
    EXPECT_TRUE(unwritable->rightItemTool()->rightExtendsButton()->isHidden());
    ASSERT_TRUE(kiv_test::tapBackItem(unwritable));
    settle();
    EXPECT_EQ(nav_->topViewController(), root_);

    // After recording: back asks "放弃这段视频吗？"; "取消" keeps, "确定" pops.
    auto recorded = XQVidePreviewViewController::initWithRecorderSession(sessionOf(source));
    push(recorded);
    EXPECT_FALSE(recorded->rightItemTool()->rightExtendsButton()->isHidden());
    EXPECT_TRUE(retakeShown(*recorded));
    // Index 1 is "取消" and must come first, since index 0, "确定", pops the preview and leaves no
    // back item to tap for a second round.
    for (size_t index : {1u, 0u}) {
        ASSERT_TRUE(kiv_test::tapBackItem(recorded));
        settle();
        auto alert = visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), "放弃这段视频吗？");
        alert->tapActionAtIndex(index);
        settle();
        EXPECT_EQ(nav_->topViewController() == recorded, index == 1);
    }
}

// --- Drafts grid -------------------------------------------------------------------------------------------

TEST_F(ShortVideoTest, DraftsGridListsVideosOnlyAndDeletesInEditMode)
{
    std::filesystem::create_directories(XQVideoDrafts::folder());
    std::string first = sampleMovie(XQVideoDrafts::folder() + "/" + XQVideoDrafts::fileName(1700000000.25, 7), 1, 2);
    std::string second = sampleMovie(XQVideoDrafts::folder() + "/" + XQVideoDrafts::fileName(1700000100.5, 9), 1, 3);
    std::ofstream(XQVideoDrafts::folder() + "/notes.txt") << "not a video";
    // An .mp4 name is not enough: this file is empty and must be left out like the text file, so
    // four files give two drafts.
    std::ofstream(XQVideoDrafts::folder() + "/1700000200.5_1.mp4");

    auto grid = XQVideoTempViewController::init();
    auto navigation = XQNavigationController::makeWithRoot(grid);
    nav_->presentViewController(navigation, false);
    settle();
    ASSERT_EQ(grid->dataSource().size(), 2u);
    EXPECT_EQ(grid->dataSourceImage().size(), 2u);
    auto collection = grid->collectionView();
    // Cells and attributes are read right after this, so the layout is forced first.
    collection->layoutIfNeeded();
    // Two drafts plus the add cell, which sits last. It is at item 2 now and moves to item 0 once
    // both drafts are deleted.
    ASSERT_EQ(collection->numberOfItemsInSection(0), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQAddVideoCollectionCell>(collection->cellForItemAtIndexPath({0, 2})));
    auto attributes = collection->layoutAttributesForItemAtIndexPath({0, 0});
    ASSERT_TRUE(attributes);
    // On a screen 375 wide this gives (375 - 45) / 3 = 110.
    EXPECT_NEAR(attributes->frame.size.width, (kit::Screen::mainScreen().bounds().size.width - 45) / 3, 1e-6);

    // Edit mode: titles, events, and the add cell follows through two switches.
    grid->editVideo();
    settle();
    EXPECT_EQ(grid->rightnavItems()->rightButton()->titleForState(kit::ControlState::normal), "完成");
    EXPECT_TRUE(grid->navItems()->leftButton()->isHidden());
    auto add = std::dynamic_pointer_cast<XQAddVideoCollectionCell>(collection->cellForItemAtIndexPath({0, 2}));
    ASSERT_TRUE(add);
    EXPECT_DOUBLE_EQ(add->imageView()->alpha(), 0);
    collection->userSelectItemAtIndexPath({0, 0});
    settle();
    EXPECT_EQ(navigation->topViewController(), grid) << "choices are ignored in edit mode";

    // Deleting the first draft removes its file; the other keeps its place.
    auto cell = std::dynamic_pointer_cast<XQVideoTempCollectionViewCell>(collection->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Both names are copied before the delete, which changes the list they come from.
    std::string gone = grid->dataSource()[0], kept = grid->dataSource()[1];
    grid->deleteCell(*cell);
    settle();
    EXPECT_FALSE(std::filesystem::exists(XQVideoDrafts::folder() + "/" + gone));
    ASSERT_EQ(grid->dataSource(), std::vector<std::string>{kept});
    EXPECT_EQ(collection->numberOfItemsInSection(0), 2);

    // A draft whose file went already (the weekly purge) leaves the grid too.
    std::filesystem::remove(XQVideoDrafts::folder() + "/" + kept);
    // The remaining draft has moved up to item 0, so its cell is fetched again instead of using
    // the earlier one.
    auto last = std::dynamic_pointer_cast<XQVideoTempCollectionViewCell>(collection->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(last);
    grid->deleteCell(*last);
    settle();
    EXPECT_TRUE(grid->dataSource().empty());
    EXPECT_EQ(collection->numberOfItemsInSection(0), 1);

    grid->editVideo();
    settle();
    EXPECT_EQ(grid->rightnavItems()->rightButton()->titleForState(kit::ControlState::normal), "编辑");
    EXPECT_FALSE(grid->navItems()->leftButton()->isHidden());
    auto addAgain = std::dynamic_pointer_cast<XQAddVideoCollectionCell>(collection->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(addAgain);
    EXPECT_FALSE(addAgain->editMode());
    EXPECT_FALSE(addAgain->isHidden());
    EXPECT_DOUBLE_EQ(addAgain->imageView()->alpha(), 1);
    auto recorded = events();
    // editVideo() ran twice, but only entering edit mode is logged. Both deletes count, including
    // the one whose file was already gone.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), recordEvent("record", "edit")), 1);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), recordEvent("record", "delete")), 2);
}

TEST_F(ShortVideoTest, ChoosingADraftOpensThePreviewOnItsOwnFile)
{
    std::filesystem::create_directories(XQVideoDrafts::folder());
    std::string draft = sampleMovie(XQVideoDrafts::folder() + "/" + XQVideoDrafts::fileName(1700000000.5, 3));
    auto grid = XQVideoTempViewController::init();
    auto navigation = XQNavigationController::makeWithRoot(grid);
    nav_->presentViewController(navigation, false);
    settle();
    grid->collectionView()->userSelectItemAtIndexPath({0, 0});
    settle();
    auto preview = std::dynamic_pointer_cast<XQVidePreviewViewController>(navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->enterFromTempVideo());
    // The draft's own path serves both as the preview's file and as the session's only segment; no
    // copy is made on opening.
    EXPECT_EQ(preview->realUrl(), draft);
    ASSERT_EQ(preview->session()->segmentsCount(), 1u);
    EXPECT_EQ(preview->session()->segments()[0]->url(), draft);

    navigation->popViewControllerAnimated(false);
    settle();
    // A draft whose file went after listing cannot become a session: nothing opens.
    std::filesystem::remove(draft);
    grid->collectionView()->userSelectItemAtIndexPath({0, 0});
    settle();
    EXPECT_EQ(navigation->topViewController(), grid);

    // The grid still lists the draft that has gone, so the add cell stays at item 1.
    grid->collectionView()->userSelectItemAtIndexPath({0, 1});
    advance(1);
    settle();
    EXPECT_FALSE(nav_->presentedViewController()) << "the add cell closes the grid";
    auto recorded = events();
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), recordEvent("record", "add")), 1);
}

// --- Screens -----------------------------------------------------------------------------------------------

TEST_F(ShortVideoTest, ScreenshotsAtThreeWidths)
{
    std::filesystem::create_directories(XQVideoDrafts::folder());
    // The index goes into the time, the number and the drawing, so the four drafts differ in name
    // and in picture.
    for (unsigned i = 0; i < 4; ++i)
        sampleMovie(XQVideoDrafts::folder() + "/" + XQVideoDrafts::fileName(1700000000.5 + i, i), 1, i + 1);
    std::string source = sampleMovie((home_ / "shot.mp4").string(), 1.5, 5);
    // The default screen comes back however the test ends.
    struct ScreenBack {
        ~ScreenBack() { kit::Screen::configureMain(kit::Screen::Preset::standard); }
    } screenBack;
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        // Pairs each width with its height: 320 by 568, 375 by 667, 414 by 736. The exact
        // comparison works because the widths are whole-number literals.
        kit::Screen::configureMain({width, width == 320 ? 568.0 : (width == 375 ? 667.0 : 736.0)}, 2);
        // The window is given the new screen bounds before any screen is shown in it.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        // The cast to int gives "320.png"; to_string on the double would put "320.000000" in the
        // file name.
        std::string suffix = std::to_string(int(width)) + ".png";

        presentRecorder();
        recorder_->recorder()->videoSize = {640, 640}; // the picture as members see it
        press(1.5);
        press(1);
        // The shot is taken while the third section is still being filmed. press() would release
        // first, so the button is held by hand here.
        recorder_->touchDown();
        advance(0.5);
        EXPECT_TRUE(kit::testing::screenshot(presented_->view()->window(),
                                             std::string(TRENDS_SHOTS_DIR) + "/recorder-" + suffix));
        recorder_->touchUp();
        waitInStep();
        // Something was recorded, so close() only raises its question and a second call is needed
        // to leave before the preview is pushed.
        recorder_->close();
        settle();
        recorder_->cancelTaped();
        advance(1);
        settle();

        auto preview = XQVidePreviewViewController::initWithRecorderSession(sessionOf(source));
        push(preview);
        preview->filterView()->setSelectedIndex(2);
        advance(0.5);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(TRENDS_SHOTS_DIR) + "/preview-noir-" + suffix));
        nav_->popToRootViewControllerAnimated(false);
        settle();

        auto grid = XQVideoTempViewController::init();
        auto navigation = XQNavigationController::makeWithRoot(grid);
        nav_->presentViewController(navigation, false);
        settle();
        grid->editVideo();
        settle();
        EXPECT_TRUE(kit::testing::screenshot(navigation->view()->window(),
                                             std::string(TRENDS_SHOTS_DIR) + "/drafts-edit-" + suffix));
        // The grid must be gone before the next width presents its recorder from nav_.
        navigation->dismissViewController(false);
        advance(1);
        settle();
    }
}

} // namespace
