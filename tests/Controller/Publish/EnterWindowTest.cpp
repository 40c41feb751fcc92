// The publish entry window: its window of its own over the app, the buttons' springs and the
// fades on the virtual clock, the three flows with their permission alerts and the video event,
// and the drafts pruning on a folder of the test's app home.
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/NavigationHost.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Util/XQVideoDrafts.h"
#include "Controller/Trends/XQVideoTempViewController.h"
#include "core/AppDelegate.h"
#include "kit/base/Clock.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/CameraController.h"
#include "kit/media/Recorder.h"
#include "kit/testing/Touch.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQActionSheetViewPickers.h"

namespace {

using publish_test::PublishTest;

// Shows the publish entry window over the app's own window, moves the virtual clock through its
// springs and fades, and compares constraints, events, alerts and presented screens with what is
// expected. A test keeps the window in enter_, which it makes after the fixture has set up
// navigation, routes and permissions. A show starts the springs and a pruning pass on a queue of
// its own; a tap then records its event where there is one, fades the window out and opens a flow
// or an alert. Layout has to run before frames are read or buttons tapped, and the pruning has to
// be waited for before the drafts folder is inspected.
class EnterWindowTest : public PublishTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because nav_ is handed to the delegate two lines further
        // down.
        PublishTest::SetUp();
        registerFeatures(); // as the program does at launch: the video button opens its screens by their routes
        AppDelegate::setShared(std::make_shared<kiv_test::NavigationHostDelegate>(nav_));
        kit::CameraController::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    }

    void TearDown() override
    {
        // A show leaves a pruning pass running on its queue, so the pass has to end before the
        // base takes down the fixture whose drafts folder it walks.
        XQTrendsEnterWindow::waitForPruning();
        kit::CameraController::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        // The screenshot test changes the main screen's preset. Resetting it here also covers a
        // test that left early through a failed ASSERT.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
        kit::Recorder::resetShared();
    }

    void releaseScreens() override
    {
        // The entry window goes before the base releases the screens it was shown over.
        enter_.reset();
        PublishTest::releaseScreens();
    }

    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // An alert has no link back to the entry window, so it is looked for among the program's
        // windows: its root must be an alert controller, shown and in a window of its own. The
        // first match is returned, null when there is none.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // The buttons' resting place for a top-constraint offset.
    static double restFor(double offset)
    {
        // The offset is added to a share of the current screen's height, so the result follows the
        // configured preset. The camera's -1.5 and the video's 1.5 therefore rest 3 points apart,
        // with the album's 0 midway.
        return kit::Screen::mainScreen().bounds().size.height * XQTrendsEnterWindow::kRestShare + offset;
    }

    std::vector<std::string> videoEvents()
    {
        // Picks events by their exact attribute text and returns their names in the order
        // recorded, so back() is the latest video event.
        std::vector<std::string> names;
        for (const auto& e : events())
            if (e.attributes == R"({"version_2":"video"})")
                names.push_back(e.name);
        return names;
    }

    std::shared_ptr<XQTrendsEnterWindow> enter_;
};

// --- Showing and hiding ------------------------------------------------------------------------------

TEST_F(EnterWindowTest, ButtonsRiseOnTheirSpringsAndATapElsewhereHidesTheWindowInAFade)
{
    enter_ = XQTrendsEnterWindow::init();
    const double H = kit::Screen::mainScreen().bounds().size.height;
    EXPECT_TRUE(enter_->isHidden()) << "a new window waits for its show";
    EXPECT_NE(enter_, window_);
    for (const auto& c : {enter_->cameraConstraint(), enter_->albumConstraint(), enter_->videoConstraint()})
        EXPECT_DOUBLE_EQ(c->constant(), H) << "one screen height low until shown";

    // The text is there only to be wiped: without it the check for an empty label after the show
    // would pass even if nothing were cleared.
    enter_->descLabel()->setText("set before the show");
    enter_->showWindow();
    EXPECT_TRUE(enter_->isKeyWindow());
    EXPECT_EQ(enter_->descLabel()->text(), "") << "every show clears the description";
    // The album button's spring begins 0.1 s after the camera's.
    advance(0.05);
    // At 0.05 s the camera's spring is under way, while the album's, due at 0.1 s, must still hold
    // its start value exactly.
    EXPECT_LT(enter_->cameraConstraint()->constant(), H);
    EXPECT_DOUBLE_EQ(enter_->albumConstraint()->constant(), H);
    settle();
    // Ties a button to its top constraint and to the offset its spring ends on. The table is used
    // again after the hides to check that the constraints are back at the start.
    struct Rest {
        const char* name;
        std::shared_ptr<kit::LayoutConstraint> constraint;
        std::shared_ptr<kit::Button> button;
        double offset;
    };
    const Rest rests[] = {{"camera", enter_->cameraConstraint(), enter_->cameraButton(), -1.5},
                          {"video", enter_->videoConstraint(), enter_->videoButton(), 1.5},
                          {"album", enter_->albumConstraint(), enter_->albumButton(), 0}};
    // The springs change constraint constants; the frames compared below follow only after a
    // layout.
    enter_->layoutIfNeeded();
    for (const auto& r : rests) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.constraint->constant(), restFor(r.offset), 1e-6);
        // The constraint was checked exactly above. The frame is measured from the zero offset, so
        // the tolerance of 1.5 takes in the camera's -1.5 and the video's 1.5 alike.
        EXPECT_NEAR(r.button->frame().origin.y, restFor(0), 1.5 + 1e-6);
        EXPECT_EQ(r.button->alpha(), 1);
    }
    EXPECT_EQ(enter_->bgImageView()->alpha(), 1);
    EXPECT_TRUE(enter_->bgImageView()->layer().contents()) << "the backdrop shows the blurred screen";
    enter_->descLabel()->setText("晒出今天的穿搭");

    // A tap on empty space or on the description: the fade ends after 0.25 s, nothing opens and
    // no event is recorded.
    for (bool onLabel : {false, true}) {
        SCOPED_TRACE(onLabel ? "description" : "empty space");
        // The first round has hidden the window, so the second shows it again. The text is set
        // after the show, since a show empties the label that is about to be tapped.
        if (onLabel) {
            enter_->showWindow();
            enter_->descLabel()->setText("晒出今天的穿搭");
            settle();
            enter_->layoutIfNeeded();
        }
        // Counted after the show, so that the comparison at the end covers only the tap and the
        // hide.
        size_t before = events().size();
        if (onLabel)
            ASSERT_TRUE(kit::testing::tap(enter_->descLabel()));
        else
            kit::testing::tapAt(enter_, {10, 30});
        runUntilIdle();
        // isShowing turns false as soon as the tap is handled, whereas isHidden waits for the fade
        // to end.
        EXPECT_FALSE(enter_->isShowing());
        // 0.2 s is still inside the 0.25 s fade; the further 0.06 s makes 0.26 s, just past its
        // end.
        advance(0.2);
        EXPECT_FALSE(enter_->isHidden()) << "still fading";
        advance(0.06);
        EXPECT_TRUE(enter_->isHidden());
        settle();
        // Once hidden, the constraints are back at one screen height, so the next show can rise
        // from the bottom again.
        for (const auto& r : rests)
            EXPECT_DOUBLE_EQ(r.constraint->constant(), H) << r.name;
        EXPECT_FALSE(nav_->presentedViewController());
        EXPECT_EQ(events().size(), before);
        EXPECT_TRUE(window_->isKeyWindow()) << "the key status goes back to the app";
    }
}

// The backdrop is live: while the window shows, a change of the app's screen beneath gives a new
// blurred picture at the next frame and a frame without one gives none; the hidden window takes
// none.
TEST_F(EnterWindowTest, TheBackdropFollowsTheScreenBeneathWhileShown)
{
    enter_ = XQTrendsEnterWindow::init();
    auto blur = enter_->bgImageView();
    ASSERT_TRUE(blur->isLive());
    // Averages red minus blue over the picture: red sits in bits 16 to 23, blue in bits 0 to 7. A
    // plain (230, 20, 20) pixel gives 210 and (20, 20, 230) gives -210, so the sign tells which
    // colour dominates even after blurring. The channels become double before the subtraction, as
    // unsigned values would wrap below zero. Without a picture it records a failure and returns 0,
    // which counts as not red.
    auto meanRedMinusBlue = [&] {
        auto picture = blur->layer().contents();
        EXPECT_TRUE(picture);
        if (!picture)
            return 0.0;
        double sum = 0;
        size_t n = size_t(picture->pixelWidth()) * picture->pixelHeight();
        const uint32_t* px = picture->pixels();
        for (size_t i = 0; i < n; ++i)
            sum += double((px[i] >> 16) & 0xff) - double(px[i] & 0xff);
        return sum / double(n);
    };
    auto screen = nav_->topViewController()->view();
    screen->setBackgroundColor(kit::Color::fromRGB255(230, 20, 20));
    settle();
    enter_->showWindow();
    settle();
    EXPECT_GT(meanRedMinusBlue(), 0);

    // One step of the sequence: the colour given to the screen beneath, whether that must cause a
    // new blur, and whether the backdrop must then look red.
    struct Frame {
        const char* name;
        kit::Color screen;
        bool newPicture;
        bool red;
    };
    // The order matters, as a row is judged against the colour left by the one before. The first
    // repeats the red set before the show and must not blur; the third repeats the second's blue
    // and must not either.
    const Frame frames[] = {
        {"unchanged", kit::Color::fromRGB255(230, 20, 20), false, true},
        {"turned blue", kit::Color::fromRGB255(20, 20, 230), true, false},
        {"blue still", kit::Color::fromRGB255(20, 20, 230), false, false},
        {"red again", kit::Color::fromRGB255(230, 20, 20), true, true},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        // Read before the colour changes, so a blur made anywhere in this step is counted.
        const uint64_t before = blur->blurCount();
        screen->setBackgroundColor(f.screen);
        window_->layoutIfNeeded();
        // Runs the live blur update directly, so the step does not depend on a frame being
        // scheduled.
        kit::BlurView::updateLiveBlurs();
        EXPECT_EQ(blur->blurCount() > before, f.newPicture);
        EXPECT_EQ(meanRedMinusBlue() > 0, f.red);
    }

    enter_->hideTaped();
    settle();
    // The count below says something only if the window is really hidden, hence an ASSERT.
    ASSERT_TRUE(enter_->isHidden());
    // Taken after the fade has ended, so pictures made during the fade do not disturb the
    // comparison.
    const uint64_t hidden = blur->blurCount();
    // The last row left the screen red, so blue is a real change, one that gave a new picture
    // while the window was shown.
    screen->setBackgroundColor(kit::Color::fromRGB255(20, 20, 230));
    kit::BlurView::updateLiveBlurs();
    EXPECT_EQ(blur->blurCount(), hidden);
}

// A show during the hide's fade keeps the window up when that fade ends.
TEST_F(EnterWindowTest, AShowDuringTheFadeOutKeepsTheWindow)
{
    enter_ = XQTrendsEnterWindow::init();
    enter_->showWindow();
    settle();
    enter_->hideWindow();
    // 0.1 s into a fade of 0.25 s: the window is still visible and the end of the hide is still to
    // come.
    advance(0.1);
    enter_->showWindow();
    // Runs the clock past the moment when the first fade would have ended. If that ending still
    // hid the window, the checks below would fail.
    settle();
    EXPECT_FALSE(enter_->isHidden());
    EXPECT_TRUE(enter_->isShowing());
    enter_->layoutIfNeeded();
    // Being visible is not enough: the interrupted hide must not leave the buttons at their low
    // starting place.
    EXPECT_NEAR(enter_->albumConstraint()->constant(), restFor(0), 1e-6);
}

// --- The three flows ---------------------------------------------------------------------------------

// Each row: a button with the permissions, the drafts folder and the flags, then the video event,
// the alert and what is presented over the root navigation.
TEST_F(EnterWindowTest, EachButtonOpensItsFlowOrShowsItsPermissionAlert)
{
    using Status = kit::AuthorizationStatus;
    enum class Button { camera, album, video };
    // A missing folder and an empty one are separate cases with the same result, the recorder;
    // only a folder holding a draft leads to the grid.
    enum class Drafts { missing, empty, one };
    enum class Opens { nothing, cameraPicker, albumPicker, recorder, draftsGrid };
    // The permissions, folder state and flags are set up before the tap; event, alert and opens
    // are what must follow it. A null event means that the tap records nothing at all.
    struct Case {
        const char* name;
        Button button;
        Status camera;
        Status photos;
        Drafts drafts;
        bool myHome;
        bool hot;
        const char* event; // nullptr: none
        const char* alert; // nullptr: none
        Opens opens;
    };
    // The rows vary the permission a button does not need as well: the camera opens with photos
    // denied, the album with the camera denied. Only denied brings the alert, as undetermined and
    // restricted go through. For the video event myHome wins over hot, hot alone gives hotPage and
    // neither gives trendsHome.
    const Case cases[] = {
        {"camera", Button::camera, Status::authorized, Status::denied, Drafts::missing, false, false, nullptr, nullptr,
         Opens::cameraPicker},
        {"camera undetermined", Button::camera, Status::notDetermined, Status::authorized, Drafts::missing, false, true,
         nullptr, nullptr, Opens::cameraPicker},
        {"camera denied", Button::camera, Status::denied, Status::authorized, Drafts::missing, false, false, nullptr,
         "相机授权", Opens::nothing},
        {"album", Button::album, Status::denied, Status::authorized, Drafts::missing, true, false, nullptr, nullptr,
         Opens::albumPicker},
        {"album undetermined", Button::album, Status::authorized, Status::notDetermined, Drafts::missing, false, false,
         nullptr, nullptr, Opens::albumPicker},
        {"album denied", Button::album, Status::authorized, Status::denied, Drafts::missing, false, false, nullptr,
         "照片授权", Opens::nothing},
        {"video, no folder", Button::video, Status::authorized, Status::authorized, Drafts::missing, false, false,
         "trendsHome", nullptr, Opens::recorder},
        {"video, empty folder, hot", Button::video, Status::restricted, Status::authorized, Drafts::empty, false, true,
         "hotPage", nullptr, Opens::recorder},
        {"video, a draft, me tab", Button::video, Status::authorized, Status::denied, Drafts::one, true, true, "myHome",
         nullptr, Opens::draftsGrid},
        {"video denied", Button::video, Status::denied, Status::authorized, Drafts::one, false, false, "trendsHome",
         "相机授权", Opens::nothing},
    };
    namespace fs = std::filesystem;
    const fs::path drafts = XQVideoDrafts::folder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the error of remove_all in place of an exception, so a folder that cannot be
        // removed does not end the test by throwing.
        std::error_code ec;
        fs::remove_all(drafts, ec);
        if (c.drafts != Drafts::missing)
            fs::create_directories(drafts);
        if (c.drafts == Drafts::one)
            std::ofstream(drafts / "1700000000.5_7.mp4") << "draft";
        kit::CameraController::setAuthorizationStatus(c.camera);
        kit::AssetsLibrary::setAuthorizationStatus(c.photos);
        enter_ = XQTrendsEnterWindow::init();
        // The flags are set on the new window before the tap, since the video button's event name
        // depends on them.
        enter_->analyticsMyHome = c.myHome;
        enter_->analyticsHot = c.hot;
        enter_->showWindow();
        settle();
        // Puts the buttons at their resting frames, so that the tap lands on them.
        enter_->layoutIfNeeded();
        // Both counts are taken after the show. The first proves that a video event was added, the
        // second that no other event came with it.
        size_t before = videoEvents().size();
        size_t allBefore = events().size();
        auto button = c.button == Button::camera  ? enter_->cameraButton()
                      : c.button == Button::album ? enter_->albumButton()
                                                  : enter_->videoButton();
        ASSERT_TRUE(kit::testing::tap(button));
        runUntilIdle();
        auto videos = videoEvents();
        if (c.event) {
            ASSERT_EQ(videos.size(), before + 1);
            EXPECT_EQ(videos.back(), c.event);
            EXPECT_EQ(events().size(), allBefore + 1) << "one event, before the permission test";
        } else {
            EXPECT_EQ(events().size(), allBefore);
        }
        // Lets the fade run out and the alert or the presented screen arrive before they are
        // looked for.
        settle();
        EXPECT_TRUE(enter_->isHidden());
        auto alert = visibleAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->alertTitle().value_or(""), c.alert);
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0]->title(), "确定");
            // The alert lives in its own window and would be found again by visibleAlert in the
            // next row, so it is closed here.
            alert->dismissWithoutAction();
            settle();
        } else {
            EXPECT_FALSE(alert);
        }
        auto presented = nav_->presentedViewController();
        switch (c.opens) {
        case Opens::nothing: EXPECT_FALSE(presented); break;
        case Opens::cameraPicker:
        case Opens::albumPicker: {
            // Both buttons present the same picker class. The photo controller and isTrends tell
            // the two flows apart.
            auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(presented);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->maximumImagesCount, XQTrendsEnterWindow::kMaxPictures);
            EXPECT_TRUE(picker->returnsImage);
            EXPECT_TRUE(picker->returnsOriginalImage);
            EXPECT_TRUE(picker->onOrder());
            if (c.opens == Opens::cameraPicker) {
                // The picker's reference has to be locked, and a non-null result shows that the
                // photo screen is still alive.
                EXPECT_TRUE(picker->takePhotoController.lock());
                EXPECT_FALSE(picker->isTrends);
            } else {
                EXPECT_TRUE(picker->isTrends);
                EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{kUTTypeImage});
            }
            break;
        }
        case Opens::recorder:
        case Opens::draftsGrid: {
            auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(presented);
            ASSERT_TRUE(navigation);
            // The flow comes in a navigation controller of its own, whose first screen is the one
            // that was chosen.
            auto top = navigation->viewControllers().front();
            if (c.opens == Opens::recorder)
                EXPECT_TRUE(std::dynamic_pointer_cast<XQMicroVideoViewController>(top));
            else
                EXPECT_TRUE(std::dynamic_pointer_cast<XQVideoTempViewController>(top));
            break;
        }
        }
        if (presented) {
            // Clears the root navigation, so that an expected "nothing" in a later row is not
            // spoiled by this row's screen.
            nav_->dismissViewController(false);
            settle();
        }
        enter_.reset();
        settle();
    }
}

// --- Drafts pruning ----------------------------------------------------------------------------------

// The pass a show starts, on the virtual clock's now: files and links older than seven days go,
// a link only itself, then the folders left empty; everything else stays.
TEST_F(EnterWindowTest, EveryShowPrunesDraftsOlderThanSevenDaysAndTheFoldersLeftEmpty)
{
    namespace fs = std::filesystem;
    double now = kit::Clock::now();
    // Moves to a whole second, at least one second ahead: from 12.3 by 1.7 to 14, from 12 by 1 to
    // 13. setDate drops fractions, so at 14.3 the file meant to be exactly a week old would be
    // dated 0.3 s too early and count as older.
    advance(std::ceil(now) + 1 - now); // a whole second, so the file dates hold exactly
    now = kit::Clock::now();
    const double week = XQTrendsEnterWindow::kDraftMaxAge;
    const fs::path drafts = XQVideoDrafts::folder();
    const fs::path outside = home_ / "outside";
    fs::create_directories(drafts);
    fs::create_directories(outside / "folder");
    // Sets access and modification time alike. AT_SYMLINK_NOFOLLOW dates a link itself; without it
    // the date would go to the link's target and the link would stay new.
    auto setDate = [](const fs::path& path, double seconds) {
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    // Dates the file after writing it, because the write sets a fresh modification time. Missing
    // parent folders are made on the way.
    auto file = [&](const fs::path& path, double age) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        setDate(path, now - age);
    };
    // Both files outside are three weeks old, so a pass that followed the links would delete them
    // and be noticed.
    file(outside / "target.mp4", week * 3);
    file(outside / "folder" / "inner.mp4", week * 3);
    struct Item {
        const char* path;
        bool kept;
    };
    // One second past the limit goes, while the next file, exactly at the limit, stays: only an
    // age greater than a week is pruned.
    file(drafts / "old.mp4", week + 1);
    file(drafts / "exactly.mp4", week);
    file(drafts / "young.mp4", 10);
    // The only file in its folder. Once it has gone, "sub" is empty and must go as well.
    file(drafts / "sub" / "old.mp4", week * 2);
    file(drafts / "keep" / "young.mp4", 60);
    file(drafts / "oldfolder" / "young.mp4", 60);
    // Dated after its file was made, since adding an entry renews a folder's date. The folder is
    // four weeks old but holds a young file, so it must stay: its own date does not condemn it.
    setDate(drafts / "oldfolder", now - week * 4);
    fs::create_symlink(outside / "target.mp4", drafts / "oldlink");
    setDate(drafts / "oldlink", now - week * 2);
    // This link gets no old date and must stay, although the file in the folder behind it is old.
    fs::create_symlink(outside / "folder", drafts / "folderlink");
    const Item items[] = {
        {"old.mp4", false}, {"exactly.mp4", true},    {"young.mp4", true}, {"sub/old.mp4", false},
        {"sub", false},     {"keep/young.mp4", true}, {"oldfolder", true}, {"oldfolder/young.mp4", true},
        {"oldlink", false}, {"folderlink", true},
    };

    enter_ = XQTrendsEnterWindow::init();
    enter_->showWindow();
    enter_->showWindow(); // two passes one after the other on the pruning queue
    // The passes run on another queue; reading the folder before they finish would give chance
    // results.
    XQTrendsEnterWindow::waitForPruning();
    for (const auto& item : items) {
        std::error_code ec;
        // symlink_status looks at the link and not at its target, so a link counts as present by
        // itself. The error code keeps a path whose parent has been pruned, such as sub/old.mp4,
        // from throwing.
        EXPECT_EQ(fs::exists(fs::symlink_status(drafts / item.path, ec)), item.kept) << item.path;
    }
    EXPECT_TRUE(fs::exists(outside / "target.mp4")) << "a link's target stays";
    EXPECT_TRUE(fs::exists(outside / "folder" / "inner.mp4")) << "a link to a folder is not entered";
    EXPECT_TRUE(fs::is_directory(drafts)) << "the drafts folder itself stays";

    // A missing folder is no error.
    fs::remove_all(drafts);
    // Called directly with the time passed in, so no show is needed. The pass must not create the
    // folder either.
    XQTrendsEnterWindow::pruneDrafts(drafts.string(), now);
    EXPECT_FALSE(fs::exists(drafts));
}

// --- Screens -----------------------------------------------------------------------------------------

TEST_F(EnterWindowTest, ScreenshotsOverTheAppAtThreeWidths)
{
    struct Width {
        const char* preset;
        double width;
    };
    // The widths repeat what the presets stand for and are used for the layout sums. The names
    // must be known ones, as the lookup's result is dereferenced unchecked.
    const Width widths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        // Comes before the windows are made, because the entry window takes its width from the
        // screen, as checked below.
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        auto host = kit::create<kit::ViewController>();
        host->view()->setBackgroundColor(kit::Color::whiteColor());
        auto banner = kit::Label::create();
        banner->setText("今天入手的新鞋，上脚很舒服");
        banner->setFrame({20, 100, w.width - 40, 40});
        host->view()->addSubview(banner);
        // The coloured stripe and the banner give the blurred backdrop something to show besides
        // white.
        auto stripe = kit::View::create({0, 200, w.width, 160});
        stripe->setBackgroundColor(kit::Color::fromRGB255(1, 194, 195));
        host->view()->addSubview(stripe);
        auto nav = kit::NavigationController::makeWithRootViewController(host);
        auto hostWindow = kit::Window::create();
        hostWindow->setRootViewController(nav);
        hostWindow->makeKeyAndVisible();
        settle();
        enter_ = XQTrendsEnterWindow::init();
        EXPECT_DOUBLE_EQ(enter_->frame().size.width, w.width);
        enter_->showWindow();
        // Set after the show, which would have cleared it.
        enter_->descLabel()->setText("晒出今天的穿搭");
        settle();
        enter_->layoutIfNeeded();
        // The three pictures side by side inside the screen, each above its title; the description
        // under the album button.
        auto pictureOf = [&](const std::shared_ptr<kit::Button>& button) {
            return button->imageView()->convertRect(button->imageView()->bounds(), enter_.get());
        };
        auto titleOf = [&](const std::shared_ptr<kit::Button>& button) {
            return button->titleLabel()->convertRect(button->titleLabel()->bounds(), enter_.get());
        };
        auto video = pictureOf(enter_->videoButton());
        auto camera = pictureOf(enter_->cameraButton());
        auto album = pictureOf(enter_->albumButton());
        EXPECT_GE(video.origin.x, 0);
        // Strictly less on both sides of the camera, so neighbouring pictures may not even touch.
        EXPECT_LT(video.origin.x + video.size.width, camera.origin.x);
        EXPECT_LT(camera.origin.x + camera.size.width, album.origin.x);
        EXPECT_LE(album.origin.x + album.size.width, w.width);
        // The camera is centred on the screen, at x = 160 for the 320 width. Half a point is
        // allowed for rounding.
        EXPECT_NEAR(camera.origin.x + camera.size.width / 2, w.width / 2, 0.5);
        for (const auto& button : {enter_->videoButton(), enter_->cameraButton(), enter_->albumButton()}) {
            auto picture = pictureOf(button);
            auto title = titleOf(button);
            // The title begins 6 points under its picture, and the next check wants both centred
            // on one vertical line.
            EXPECT_NEAR(title.origin.y - (picture.origin.y + picture.size.height), 6, 0.5);
            EXPECT_NEAR(title.origin.x + title.size.width / 2, picture.origin.x + picture.size.width / 2, 0.5);
        }
        auto albumFrame = enter_->albumButton()->frame();
        EXPECT_NEAR(enter_->descLabel()->frame().origin.y, albumFrame.origin.y + albumFrame.size.height + 70, 0.5);
        // The width goes into the name, as in enter-window-320.png, so the three pictures do not
        // overwrite one another.
        std::string path = std::string(PUBLISH_SHOTS_DIR) + "/enter-window-" + std::to_string(int(w.width)) + ".png";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(enter_, path), 0);
        enter_->hideWindow();
        settle();
        enter_.reset();
        // Takes this width's app window off the screen before the next preset is configured.
        hostWindow->setHidden(true);
        settle();
    }
}

} // namespace
