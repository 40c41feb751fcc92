/*
 * Pins down the layout lengths, the theme's colours and fonts, and the functions that report
 * screen size, orientation and system version. Lengths are read from managers built directly for a
 * given width; the shared manager and the screen functions are compared with the process's main
 * screen. Orientation and main screen outlive a test, so the tests that change them put portrait
 * or the start size back before they end. A new test that turns or resizes the screen has to do
 * the same, or the tests after it measure another screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/XQTheme.h"

namespace {

// One expected length: the name shown on failure, a pointer to the manager's data member, and the
// value at widths 320, 375 and 414. The member pointer lets one loop read all the fields, and it
// accepts only members declared as plain double.
struct MarginRow {
    const char* field;
    double XQMarginManager::*member;
    double at320, at375, at414;
};

// Every length for the three portrait widths; rounded values are checked to 0.01.
const MarginRow kMarginTable[] = {
    {"hotMargin", &XQMarginManager::hotMargin, 10, 10, 10},
    {"hotMidMargin", &XQMarginManager::hotMidMargin, 2, 2, 2},
    {"hotPieceWidth", &XQMarginManager::hotPieceWidth, 99, 117, 130},
    {"hotUserWidth", &XQMarginManager::hotUserWidth, 48, 59, 66.8},
    {"followTrendsMargin", &XQMarginManager::followTrendsMargin, 0, 0, 0},
    {"followTrendsWidth", &XQMarginManager::followTrendsWidth, 320, 375, 414},
    {"followTrendsHeight", &XQMarginManager::followTrendsHeight, 320, 375, 414},
    {"detailTrendsMargin", &XQMarginManager::detailTrendsMargin, 10, 10, 10},
    {"detailTrendsWidth", &XQMarginManager::detailTrendsWidth, 300, 355, 394},
    {"detailTrendsHeight", &XQMarginManager::detailTrendsHeight, 300, 355, 394},
    {"detailVideoMargin", &XQMarginManager::detailVideoMargin, 0, 0, 0},
    {"detailVideoWidth", &XQMarginManager::detailVideoWidth, 320, 375, 414},
    {"detailVideoHeight", &XQMarginManager::detailVideoHeight, 320, 375, 414},
    {"enterWidth", &XQMarginManager::enterWidth, 71.25, 85, 94.75},
    {"enterHeight", &XQMarginManager::enterHeight, 54.49, 65, 72.46},
    {"enterLargeWidth", &XQMarginManager::enterLargeWidth, 81.25, 95, 104.75},
    {"enterLargeHeight", &XQMarginManager::enterLargeHeight, 55.59, 65, 71.67},
    {"recommendTrendsHeight", &XQMarginManager::recommendTrendsHeight, 242, 269.5, 289},
    {"recommendTrendsWidth", &XQMarginManager::recommendTrendsWidth, 160, 187.5, 207},
    {"postsWidth", &XQMarginManager::postsWidth, 290, 345, 384},
    {"postsEdgeMargin", &XQMarginManager::postsEdgeMargin, 15, 15, 15},
    {"goodsButtonWidth", &XQMarginManager::goodsButtonWidth, 150, 177.5, 197},
    {"goodsButtonHeight", &XQMarginManager::goodsButtonHeight, 60, 60, 60},
    {"goodsGroupViewWidth", &XQMarginManager::goodsGroupViewWidth, 300, 355, 394},
    {"goodsGroupViewEdgeMargin", &XQMarginManager::goodsGroupViewEdgeMargin, 10, 10, 10},
    {"linkGoodsModuleHeight", &XQMarginManager::linkGoodsModuleHeight, 140, 140, 140},
    {"photoEditorContainerMargin", &XQMarginManager::photoEditorContainerMargin, 10, 10, 10},
    {"photoEditorContainerWidth", &XQMarginManager::photoEditorContainerWidth, 300, 355, 394},
    {"photoEditorContainerHeigth", &XQMarginManager::photoEditorContainerHeigth, 300, 355, 394},
    {"newsSeeMargin", &XQMarginManager::newsSeeMargin, -110, -110, -110},
    {"newsNormalWidth", &XQMarginManager::newsNormalWidth, 95, 113.33, 126.33},
    {"newsNormalHeight", &XQMarginManager::newsNormalHeight, 73, 88, 98},
    {"newsImageMargin", &XQMarginManager::newsImageMargin, 10, 10, 10},
};

TEST(XQMarginManager, AllLengthsForThePortraitWidths)
{
    XQMarginManager m320(320), m375(375), m414(414);
    for (const auto& row : kMarginTable) {
        SCOPED_TRACE(row.field);
        // The tolerance is half of the table's last decimal. The entry 113.33 stands for 340 / 3 =
        // 113.3333, which is 0.0033 away and passes, while a length rounded to 113 would fail.
        EXPECT_NEAR(m320.*row.member, row.at320, 0.005);
        EXPECT_NEAR(m375.*row.member, row.at375, 0.005);
        EXPECT_NEAR(m414.*row.member, row.at414, 0.005);
    }
    // Only the two rounded fields are whole; the others keep their fractions.
    EXPECT_EQ(m320.hotPieceWidth, 99.0);    // 98.67 to the nearest
    // The two roundings differ, one to the nearest and one down, so a shared rounding helper would
    // break one of these fields.
    EXPECT_EQ(m320.newsNormalHeight, 73.0); // 73.89 rounded down
    EXPECT_DOUBLE_EQ(m375.newsNormalWidth, 340.0 / 3);
    // Guards against a row lost from the table, which the loop would pass over in silence. It
    // counts rows, not the manager's fields, so a new field needs both a row and a higher number
    // here.
    EXPECT_EQ(std::size(kMarginTable), 33u);
}

TEST(XQMarginManager, SharedInstanceIsMadeOnceFromTheMainScreen)
{
    // Sized up front so that each thread writes its own slot and the vector never grows while they
    // run, which is why no lock is needed.
    std::vector<XQMarginManager*> seen(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &XQMarginManager::sharedInstance(); });
    // The joins come before the reads below, so the four writes are finished and visible to this
    // thread.
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(&kMarginManager(), seen[0]);
    double width = kit::Screen::mainScreen().bounds().size.width;
    // followTrendsWidth equals the full width in the table, so it reveals which width the shared
    // instance was built with. The check holds only while the main screen still has the width it
    // had at that first use.
    EXPECT_EQ(seen[0]->followTrendsWidth, width);
}

TEST(VexorConstants, ColorsFromHexAndPalette)
{
    EXPECT_EQ(colorFromHex(0x01C2C3), XQTheme::theme);
    // 0x1FF4455 cut to 24 bits is 0xFF4455: red 255, green 0x44 = 68 and blue 0x55 = 85, each
    // divided by 255 as the next checks show.
    EXPECT_EQ(colorFromHex(0x1FF4455), XQTheme::red); // bits above 0xFFFFFF are ignored
    EXPECT_NEAR(XQTheme::red.red, 1.0, 1e-9);
    EXPECT_NEAR(XQTheme::red.green, 68 / 255.0, 1e-9);
    EXPECT_NEAR(XQTheme::red.blue, 85 / 255.0, 1e-9);
    EXPECT_EQ(XQTheme::red.alpha, 1.0);
    EXPECT_EQ(XQTheme::line, XQTheme::line);
    EXPECT_FALSE(XQTheme::lightGrayText == XQTheme::paleBlueGray);
    EXPECT_NEAR(colorFromHex(0x000000, 0.4).alpha, 0.4, 1e-9);
}

TEST(VexorConstants, FloatValueReadsTheLeadingNumber)
{
    // Reading stops at the first character that can't continue the number, so "10.3.1" gives 10.3
    // at its second dot. Leading blanks are skipped but a leading letter isn't: "v9" gives 0, not
    // 9. Text without a number is 0 rather than an error.
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"8.4", 8.4f}, {"10.3.1", 10.3f}, {"9.3.2", 9.3f}, {"  10.0", 10.0f}, {"", 0}, {"abc", 0}, {"v9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(stringFloatValue(c.text), c.value);
    }
}

TEST(VexorConstants, ScreenFlagsAndOrientation)
{
    // The test process keeps the default 375 x 667 main screen.
    kit::Size size = kScreenSize();
    EXPECT_EQ(kIsIPhone6(), size.width == 375 && size.height == 667);
    // The flags are added as integers, so a sum of 2 would mean that one screen matched two
    // models. Zero is allowed, since a size may fit none of them.
    int flags = kIsIPhone4() + kIsIPhone5() + kIsIPhone6() + kIsIPhone6Plus();
    EXPECT_LE(flags, 1);

    // Landscape swaps the sides in currentScreenSize(), 375 x 667 becoming 667 x 375, while
    // kScreenSize() stays portrait. Code that needs the turned size has to use the former.
    setDeviceOrientation(3);
    EXPECT_EQ(currentScreenSize().width, size.height);
    EXPECT_EQ(currentScreenSize().height, size.width);
    EXPECT_EQ(kScreenSize().width, size.width);
    setDeviceOrientation(1);
    EXPECT_EQ(currentScreenSize().width, size.width);
}

// The screen's size and flags follow the main screen, so that a process which lays out at several
// widths (the screenshots at 320, 375 and 414) lays out at each of them.
TEST(VexorConstants, ScreenSizeAndFlagsFollowTheMainScreen)
{
    const kit::Size before = kit::Screen::mainScreen().bounds().size;
    const double scale = kit::Screen::mainScreen().scale();
    kScreenSize(); // a first call at the start size fixes nothing
    // The first two presets share the width 320 and differ in height, 480 against 568, so a flag
    // that looked at the width alone would fail here.
    struct Case {
        kit::Screen::Preset preset;
        kit::Size size;
        bool iPhone4, iPhone5, iPhone6, iPhone6Plus;
    } cases[] = {
        {kit::Screen::Preset::small, {320, 480}, true, false, false, false},
        {kit::Screen::Preset::compact, {320, 568}, false, true, false, false},
        {kit::Screen::Preset::large, {414, 736}, false, false, false, true},
        {kit::Screen::Preset::standard, {375, 667}, false, false, true, false},
    };
    // The checks are EXPECT and not ASSERT, so that a failure can't leave the test before the main
    // screen is restored below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width);
        kit::Screen::configureMain(c.preset);
        EXPECT_EQ(kScreenSize(), c.size);
        EXPECT_EQ(kIsIPhone4(), c.iPhone4);
        EXPECT_EQ(kIsIPhone5(), c.iPhone5);
        EXPECT_EQ(kIsIPhone6(), c.iPhone6);
        EXPECT_EQ(kIsIPhone6Plus(), c.iPhone6Plus);
    }
    kit::Screen::configureMain(before, scale);
}

// Turning to landscape turns the interface: the window and its root screen take the landscape size
// (the full-screen live room's layout), and back.
TEST(VexorConstants, OrientationTurnsTheWindowsRoot)
{
    kit::Size size = kScreenSize();
    auto window = kit::Window::create(kit::Screen::mainScreen().bounds());
    auto root = kit::create<kit::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->view()->setFrame(window->bounds());

    setDeviceOrientation(4);
    EXPECT_EQ(currentDeviceOrientation(), 4);
    // From 375 x 667 the expected size is 667 x 375. Window, root view and currentScreenSize() are
    // checked one by one, since a turn that reached only some of them would mix two sizes in one
    // layout.
    EXPECT_EQ(window->bounds().size, (kit::Size{size.height, size.width}));
    EXPECT_EQ(root->view()->bounds().size, (kit::Size{size.height, size.width}));
    EXPECT_EQ(currentScreenSize(), (kit::Size{size.height, size.width}));
    setDeviceOrientation(1);
    EXPECT_EQ(window->bounds().size, size);
    EXPECT_EQ(root->view()->bounds().size, size);
    setDeviceOrientation(9); // not an orientation: nothing changes
    EXPECT_EQ(currentDeviceOrientation(), 1);
    window->setHidden(true);
}

// The program has one system version: the platform's, which the constants read (and the fonts).
TEST(VexorConstants, OneSystemVersionForTheWholeProgram)
{
    EXPECT_FLOAT_EQ(kSystemVersion(), stringFloatValue(kit::Device::current().systemVersion()));
    EXPECT_GE(kSystemVersion(), 8.0f) << "a phone system version, not the desktop's kernel release";
}

TEST(VexorConstants, FontsAndPlaceholders)
{
    EXPECT_EQ(XQTheme::fontMedium(15).pointSize(), 15);
    EXPECT_EQ(XQTheme::fontRegular(12).pointSize(), 12);
    EXPECT_EQ(XQTheme::fontLight(11).pointSize(), 11);
    // ASSERT, because comparing two empty results below would pass without proving anything.
    ASSERT_TRUE(kPlaceholderImage());
    EXPECT_EQ(kPlaceholderImage(), kPlaceholderImage());
    EXPECT_NE(kPlaceholderImage(), kCoverPlaceholderImage());
    EXPECT_EQ(XQTheme::navigationBarHeight, 64.0);
    EXPECT_EQ(XQTheme::tabBarHeight, 49.0);
}

} // namespace
