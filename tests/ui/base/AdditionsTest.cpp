/*
 * Checks the small helpers the screens use on top of the kit: frame shortcuts, touch areas, hiding
 * with a fade, image tints, badges, fonts, dates and the crash flag. The tests call a helper
 * directly and read the result back from the view, image or stored default it changed. Where a
 * helper animates, settle() comes before the final state is read. The system version, the current
 * moment and the stored defaults are shared beyond a single view, so the tests that use them pin
 * them, put them back or reload them.
 */
#include <memory>
#include <string>
#include <vector>

#include "UiBaseFixture.h"

#include "kit/base/Clock.h"
#include "kit/base/Date.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "ui/ImageTint.h"
#include "ui/ImageViewGifFlag.h"
#include "kit/ui/Device.h"
#include "ui/SystemFonts.h"
#include "ui/TableViewReload.h"
#include "ui/ViewAdditions.h"
#include "ui/ViewFrame.h"
#include "ui/XQCrashFlag.h"
#include "ui/XQDate.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQViewController.h"

namespace {

class AdditionsTest : public UiBaseTest {};

TEST_F(AdditionsTest, FrameShortcutsChangeOnlyTheirValue)
{
    // `after` is the whole frame, not just the value set, so a setter that also disturbs another
    // value fails its case.
    struct Case {
        const char* name;
        void (*set)(kit::View&);
        kit::Rect after;
    };
    // Right, bottom and the centres move the view and keep its size: right 300 with width 100
    // gives x 200, bottom 300 with height 50 gives y 250, centre x 100 gives 100 - 50 = 50, and
    // centre y 100 gives 100 - 25 = 75.
    const std::vector<Case> cases = {
        {"right", [](kit::View& v) { ViewFrame::setRight(v, 300); }, {200, 20, 100, 50}},
        {"bottom", [](kit::View& v) { ViewFrame::setBottom(v, 300); }, {10, 250, 100, 50}},
        {"left", [](kit::View& v) { ViewFrame::setLeft(v, 7); }, {7, 20, 100, 50}},
        {"top", [](kit::View& v) { ViewFrame::setTop(v, 7); }, {10, 7, 100, 50}},
        {"width", [](kit::View& v) { ViewFrame::setWidth(v, 30); }, {10, 20, 30, 50}},
        {"height", [](kit::View& v) { ViewFrame::setHeight(v, 30); }, {10, 20, 100, 30}},
        {"centerX", [](kit::View& v) { ViewFrame::setCenterX(v, 100); }, {50, 20, 100, 50}},
        {"centerY", [](kit::View& v) { ViewFrame::setCenterY(v, 100); }, {10, 75, 100, 50}},
        {"origin",
         [](kit::View& v) {
             ViewFrame::setOrigin(v, {1, 2});
         },
         {1, 2, 100, 50}},
        {"size",
         [](kit::View& v) {
             ViewFrame::setSize(v, {3, 4});
         },
         {10, 20, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for every case, so that no case starts from the frame the one before left.
        auto view = kit::View::create({10, 20, 100, 50});
        c.set(*view);
        EXPECT_EQ(view->frame(), c.after);
    }
    auto view = kit::View::create({10, 20, 100, 50});
    EXPECT_EQ(ViewFrame::right(*view), 110);
    EXPECT_EQ(ViewFrame::bottom(*view), 70);
    EXPECT_EQ(ViewFrame::centerX(*view), 60);
    EXPECT_EQ(ViewFrame::centerY(*view), 45);
}

TEST_F(AdditionsTest, EnlargedTouchArea)
{
    auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    button->setFrame({100, 100, 30, 30});
    EXPECT_EQ(button->enlargedRect(), button->bounds()) << "nothing stored: the bounds";
    // Points are in the button's own coordinates, whatever its frame's origin: this one lies 5 to
    // the left of its edge.
    EXPECT_EQ(button->hitTest({-5, 5}), nullptr);

    button->setEnlargeEdge(10);
    // Ten on every side: the origin goes to -10 and the size to 30 + 2 * 10 = 50, so the area runs
    // from -10 to 40. The point (-5, 35) is outside the bounds but inside that area; (-11, 0)
    // misses it by one.
    EXPECT_EQ(button->enlargedRect(), (kit::Rect{-10, -10, 50, 50}));
    EXPECT_EQ(button->hitTest({-5, 35}), button);
    EXPECT_EQ(button->hitTest({-11, 0}), nullptr);
    button->setEnabled(false);
    EXPECT_EQ(button->hitTest({-5, 35}), button) << "enabled is not looked at on the enlarged path";
    button->setHidden(true);
    EXPECT_EQ(button->hitTest({-5, 35}), nullptr) << "a hidden button is never hit";

    auto sides = kit::create<XQEnlargeEdgeButton>(kit::Rect{0, 0, 30, 30});
    // The arguments go clockwise from the top: top 1, right 2, bottom 3, left 4. Hence x -4, y -1,
    // width 4 + 30 + 2 = 36 and height 1 + 30 + 3 = 34.
    sides->setEnlargeEdgeWithTop(1, 2, 3, 4);
    EXPECT_EQ(sides->enlargedRect(), (kit::Rect{-4, -1, 36, 34}));
}

TEST_F(AdditionsTest, BorderOwnerScreenAndOnScreenTest)
{
    auto view = kit::View::create({0, 0, 10, 10});
    ViewAdditions::setBorderColor(*view, kit::Color::fromHex(0x123456));
    // No width was set: giving a border colour is enough to make the border show.
    EXPECT_EQ(view->layer().borderWidth(), 1.0);
    EXPECT_EQ(ViewAdditions::borderColor(*view), kit::Color::fromHex(0x123456));

    auto screen = kit::create<XQViewController>();
    auto inner = kit::View::create({10, 10, 20, 20});
    auto leaf = kit::View::create({0, 0, 5, 5});
    screen->view()->addSubview(inner);
    inner->addSubview(leaf);
    // The leaf is two levels below the screen's view, so the search has to climb past its direct
    // parent; a view outside any screen gives null.
    EXPECT_EQ(ViewAdditions::viewController(*leaf), screen);
    EXPECT_EQ(ViewAdditions::viewController(*view), nullptr);

    EXPECT_FALSE(ViewAdditions::isDisplayedInScreen(nullptr));
    EXPECT_FALSE(ViewAdditions::isDisplayedInScreen(view)) << "no superview";
    show(screen);
    EXPECT_TRUE(ViewAdditions::isDisplayedInScreen(inner));
    inner->setHidden(true);
    EXPECT_FALSE(ViewAdditions::isDisplayedInScreen(inner));
    // Shown again before it is moved, so that the next check can fail for its position alone.
    inner->setHidden(false);
    inner->setFrame({5000, 10, 20, 20});
    EXPECT_FALSE(ViewAdditions::isDisplayedInScreen(inner)) << "far off the screen";
}

TEST_F(AdditionsTest, AnimatedHidingFadesAndSetsTheFlagAtTheEnd)
{
    auto view = kit::View::create({0, 0, 10, 10});
    ViewAdditions::setHiddenAnimated(view, true, 0.1, 0.3);
    // The flag has to wait for the end of the fade, since a hidden view is not drawn and the fade
    // would not be seen.
    EXPECT_FALSE(view->isHidden());
    settle();
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->alpha(), 0);

    // The way back must restore both values: with the flag cleared but alpha still 0 the view
    // would stay invisible.
    ViewAdditions::setHiddenAnimated(view, false, 0, 0.3);
    settle();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->alpha(), 1);
}

TEST_F(AdditionsTest, TintedImagesKeepTheShape)
{
    // Left half opaque grey, right half transparent.
    std::vector<uint32_t> pixels(4 * 2);
    // The loop fills x 0 and 1 of both rows; the rest keeps the vector's initial 0, whose top
    // byte, the alpha, is 0 too.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pixels[static_cast<size_t>(y * 4 + x)] = 0xFF808080u;
    auto image = kit::Image::fromPixels(4, 2, pixels);
    const auto red = kit::Color::fromHex(0xFF0000);
    for (auto tinted :
         {ImageTint::imageWithTintColor(*image, red), ImageTint::imageWithGradientTintColor(*image, red)}) {
        ASSERT_NE(tinted, nullptr);
        EXPECT_EQ(tinted->size(), image->size());
        const int w = tinted->pixelWidth();
        const uint32_t opaque = tinted->pixels()[0];
        // The last pixel of the first row, which lies in the transparent half.
        const uint32_t clear = tinted->pixels()[w - 1];
        EXPECT_EQ(opaque >> 24, 0xFFu);
        // The grey source has equal red and green bytes (0x80), so a difference between them can
        // come only from the tint.
        EXPECT_GT((opaque >> 16) & 0xFF, (opaque >> 8) & 0xFF) << "red dominates";
        EXPECT_EQ(clear >> 24, 0u) << "the transparent area stays transparent";
    }
}

TEST_F(AdditionsTest, GifBadgeAndAnimatedReload)
{
    auto picture = kit::create<kit::ImageView>(kit::Rect{0, 0, 100, 100});
    EXPECT_FALSE(ImageViewGifFlag::showGifFlag(*picture));
    ImageViewGifFlag::setShowGifFlag(picture, true);
    auto badge = ImageViewGifFlag::gifFlagView(*picture);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->superview().get(), picture.get());
    EXPECT_FALSE(badge->isHidden());
    ImageViewGifFlag::setShowGifFlag(picture, false);
    // Switching the flag off hides the badge and keeps it, so turning it on and off does not pile
    // up subviews.
    EXPECT_EQ(ImageViewGifFlag::gifFlagView(*picture), badge) << "one badge per image view";
    EXPECT_TRUE(badge->isHidden());
    EXPECT_FALSE(ImageViewGifFlag::showGifFlag(*picture));

    auto table = kit::TableView::create({0, 0, 100, 100}, kit::TableViewStyle::plain);
    TableViewReload::reloadDataWithAnimated(*table, false);
    // The fade is found on the table's layer by its key; the plain reload must leave nothing under
    // that key, or the check after the animated one would prove nothing.
    EXPECT_EQ(kit::animationForKey(table->layer(), "UITableViewReloadDataAnimationKey"), nullptr);
    TableViewReload::reloadDataWithAnimated(*table, true);
    auto fade = kit::animationForKey(table->layer(), "UITableViewReloadDataAnimationKey");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration, 0.3);
}

TEST_F(AdditionsTest, SystemFontFacesFollowTheSystemVersion)
{
    SystemFonts::install();
    // Kept for the last line, because the version set below is the whole device's and would
    // outlast this test's checks.
    const std::string before = SystemFonts::systemVersion();
    // The fonts read the platform's one system version.
    EXPECT_EQ(before, kit::Device::current().systemVersion());
    SystemFonts::setSystemVersion("8.4");
    EXPECT_EQ(kit::Device::current().systemVersion(), "8.4");
    EXPECT_EQ(SystemFonts::faceName("8.4", false), "HelveticaNeue-Light");
    EXPECT_EQ(kit::Font::systemFont(14).pointSize(), 14);
    EXPECT_EQ(SystemFonts::faceName("8.4", true), "HelveticaNeue-Medium");
    SystemFonts::setSystemVersion("9.0");
    EXPECT_EQ(SystemFonts::faceName("9.0", false), "PingFangSC-Light");
    // A version with a two-digit major number: compared as text, "10.3.1" would sort before "9.0"
    // and get the older face.
    EXPECT_EQ(SystemFonts::faceName("10.3.1", true), "PingFangSC-Medium");
    EXPECT_EQ(kit::Font::systemFont(14).pointSize(), 14);
    SystemFonts::setSystemVersion(before);
}

TEST_F(AdditionsTest, DatesAndTheCalendar)
{
    // Noon of 1 March in the device's zone.
    kit::date::Components march1;
    march1.year = 2017;
    march1.month = 3;
    march1.day = 1;
    // Noon leaves twelve hours to either midnight: 11 hours back is 01:00 the same day, 13 hours
    // back is 23:00 on 28 February, and 37 hours back is 23:00 on 27 February.
    march1.hour = 12;
    auto now = kit::date::fromComponents(march1);
    ASSERT_TRUE(now.has_value());
    // With the clock pinned, the day checks do not depend on when the test runs, and the fallback
    // for unreadable text can be compared exactly.
    kit::Clock::setVirtualNow(*now);

    EXPECT_EQ(XQDate::transToString(*now, "yyyy-MM-dd HH:mm"), "2017-03-01 12:00");
    EXPECT_EQ(XQDate::transToStringFormat(*now, "MM/dd"), "03/01");
    // From 08:30 on 28 February to noon on 1 March is 24 + 3.5 = 27.5 hours; moments are counted
    // in seconds.
    EXPECT_EQ(XQDate::stringToDate("2017-02-28 08:30", "yyyy-MM-dd HH:mm"), *now - 27.5 * 3600);
    EXPECT_EQ(XQDate::stringToDate("not a date", "yyyy-MM-dd"), *now) << "the current moment, not none";
    EXPECT_EQ(XQDate::calendarComponents(*now).month, 3);

    EXPECT_TRUE(XQDate::isToday(*now - 11 * 3600));
    EXPECT_FALSE(XQDate::isToday(*now - 13 * 3600));
    // The last day of February is yesterday on 1 March (a day-of-month rule would say no).
    EXPECT_TRUE(XQDate::isYesterday(*now - 13 * 3600));
    EXPECT_FALSE(XQDate::isYesterday(*now - 37 * 3600));
    EXPECT_FALSE(XQDate::isYesterday(*now));
}

TEST_F(AdditionsTest, UncaughtExceptionHandlerStoresTheCrashFlag)
{
    EXPECT_FALSE(kit::UserDefaults::standard().boolForKey("kCrashReport"));
    // The handler is called directly with a made-up exception, so the process goes on and can look
    // at what was stored.
    XQUncaughtExceptionHandler(std::make_exception_ptr(std::runtime_error("boom")));
    // Drops the shared defaults object, so that the next read has to come from storage; a flag
    // held in memory alone would be lost here.
    kit::UserDefaults::resetStandard();
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("kCrashReport")) << "written out at once";
}

} // namespace
