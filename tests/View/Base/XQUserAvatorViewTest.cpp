/*
 * Checks a round trip from a user record to an avatar: the icon, the group badge on its corner and
 * the tap that opens the user's page. Filling the view sets the icon's side, picks the badge's
 * side from a size class and requests both pictures, and the tests read the resulting frames and
 * addresses. A user id of 0 stands for no real member, which hides the badge and makes taps do
 * nothing. One avatar is shared by the fills within a test, so state left by an earlier fill is
 * part of what is checked.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "View/Base/XQUserAvatorView.h"
#include "core/ImageViewUrl.h"
#include "core/KQUtilImages.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

const std::string kIcon = "http://127.0.0.1:9/avatar/12.jpg";
// Ends in "_" because the view completes the address itself with the badge's side in points and
// its size in pixels, such as "13_26_26.png".
const std::string kLogo = "http://127.0.0.1:9/groups/7_";

class PageOpener final : public XQUserAvatorViewDelegate {
public:
    void enterMyPage(const ATUsersModel& userInfo) override { opened.push_back(userInfo.userId); }
    std::vector<int32_t> opened;
};

// Only the first group carries kLogo and the others get a different address, so the badge's
// address tells which group was used. Zero groups leaves the list empty.
ATUsersModel member(int32_t userId, int groups)
{
    ATUsersModel user;
    user.userId = userId;
    user.userName = "sneaker";
    user.icon = kIcon;
    for (int i = 0; i < groups; ++i) {
        ATUsersGroupModel group;
        group.groupsId = 7 + i;
        group.logo = i == 0 ? kLogo : "http://127.0.0.1:9/groups/other_";
        user.group.push_back(group);
    }
    return user;
}

class UserAvatorViewTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // The scale of 2 is fixed here because the expected badge addresses contain pixel sizes:
        // 13 points become 26.
        kit::Screen::configureMain(kit::Size{375, 667}, 2);
        kit::net::ImageLoader::resetShared();
        // A new shared loader could still find pictures that an earlier run left on disk.
        kit::net::ImageLoader::shared().imageCache().clearDisk();
        window = kit::Window::create({0, 0, 375, 667});
        window->setBackgroundColor(kit::Color::whiteColor());
        window->makeKeyAndVisible();
        avatar = XQUserAvatorView::create();
        avatar->setDelegate(opener);
        window->addSubview(avatar);
        // The avatar itself stays 60 x 60; only the icon inside it follows the side given to a
        // fill.
        kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
            make.left().top().equalTo(window).offset(40);
            make.size().equalTo(kit::Size{60, 60});
        });
    }
    void TearDown() override
    {
        window.reset();
        kit::dispatch::drainBackground();
        runUntilIdle();
        kit::net::ImageLoader::resetShared();
        VirtualClockTest::TearDown();
    }

    // Lays out right after filling, since the tests read frames that would otherwise still be
    // those of the fill before.
    void fill(double width, uint64_t sizeClass, const ATUsersModel& user)
    {
        avatar->fillModel(width, sizeClass, user);
        window->layoutIfNeeded();
    }

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<XQUserAvatorView> avatar;
    std::shared_ptr<PageOpener> opener = std::make_shared<PageOpener>();
};

TEST_F(UserAvatorViewTest, BadgeRulesBySizeClassAndGroups)
{
    window->layoutIfNeeded();
    EXPECT_EQ(avatar->frame().size, (kit::Size{60, 60}));
    // Each row: side, size class, user id, groups; badge shown, its side and the badge address.
    struct Case {
        double side;
        uint64_t sizeClass;
        int32_t userId;
        int groups;
        bool badge;
        double badgeSide;
        std::string badgeUrl;
    };
    // The order of the rows matters, as they all fill the same avatar. Class 1 gives a badge of
    // 13, class 2 one of 15 and class 0 one of 10. The last two rows ask for class 1 but expect
    // 10, because a user without a badge leaves the size and address of the row before untouched.
    for (const Case& c : {
             Case{45, 1, 12, 1, true, 13, kLogo + "13_26_26.png"},
             Case{45, 3, 12, 1, true, 13, kLogo + "13_26_26.png"}, // an unknown class keeps the last badge
             Case{30, 2, 12, 2, true, 15, kLogo + "15_30_30.png"}, // the first group's badge
             Case{30, 0, 12, 1, true, 10, kLogo + "10_20_20.png"},
             Case{30, 1, 0, 1, false, 10, kLogo + "10_20_20.png"},  // no real member
             Case{30, 1, 12, 0, false, 10, kLogo + "10_20_20.png"}, // no group
         }) {
        SCOPED_TRACE(testing::Message() << c.side << " pt, class " << c.sizeClass << ", user " << c.userId);
        fill(c.side, c.sizeClass, member(c.userId, c.groups));
        auto icon = avatar->iconImageView()->frame();
        EXPECT_EQ(icon, (kit::Rect{0, 0, c.side, c.side})); // no earlier size lingers
        EXPECT_EQ(avatar->groupImageView()->isHidden(), !c.badge);
        auto badge = avatar->groupImageView()->frame();
        EXPECT_EQ(badge.size, (kit::Size{c.badgeSide, c.badgeSide}));
        // The badge sticks out 2.5 points beyond the icon's lower right corner.
        EXPECT_DOUBLE_EQ(badge.maxX(), icon.maxX() + 2.5);
        EXPECT_DOUBLE_EQ(badge.maxY(), icon.maxY() + 2.5);
        EXPECT_EQ(imageViewUrl(*avatar->groupImageView()), c.badgeUrl);
        // The icon is asked for at its side in pixels.
        auto key = imageViewUrl(*avatar->iconImageView());
        ASSERT_TRUE(key.has_value());
        // The "_" added to the expected address marks its end, so a longer address that merely
        // begins the same way does not pass.
        EXPECT_EQ(key->rfind(KQUtil::matchUrl(kIcon, {c.side, c.side}) + "_", 0), 0u) << *key;
    }
}

TEST_F(UserAvatorViewTest, TapsOpenOnlyARealMembersPage)
{
    // No user has been set yet, so this call must do nothing.
    avatar->iconImageViewTaped(); // before any fill
    fill(45, 1, member(0, 1));
    window->layoutIfNeeded();
    // The tap does reach the icon; it is the id of 0 that keeps the page from opening. That leaves
    // 12 as the only id recorded below.
    ASSERT_TRUE(kit::testing::tap(avatar->iconImageView()));
    fill(45, 1, member(12, 1));
    ASSERT_TRUE(kit::testing::tap(avatar->iconImageView()));
    advance(0.5);
    EXPECT_EQ(opener->opened, (std::vector<int32_t>{12}));

    opener.reset(); // the owner has gone
    avatar->iconImageViewTaped();
}

TEST_F(UserAvatorViewTest, ScreenshotWithBadge)
{
    // Both pictures are stored under the exact addresses the fill will request: the icon's resized
    // for 45 points, the badge's with its sizes appended.
    kit::net::ImageLoader::shared().imageCache().storeInMemory(
        kit::Image::withColor(kit::Color::fromRGB255(90, 120, 200), {45, 45}, 2), KQUtil::matchUrl(kIcon, {45, 45}));
    kit::net::ImageLoader::shared().imageCache().storeInMemory(
        kit::Image::withColor(kit::Color::fromRGB255(255, 68, 85), {13, 13}, 2), kLogo + "13_26_26.png");
    fill(45, 1, member(12, 1));
    // Several rounds are needed because a finished background step can queue main work, which may
    // in turn start another background step.
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    advance(1.0);
    EXPECT_NE(avatar->groupImageView()->image(), nullptr);
    EXPECT_NE(avatar->iconImageView()->image(), nullptr);
    EXPECT_TRUE(kit::testing::screenshot(avatar, std::string(KIV_WIDGETS_SHOTS) + "/widgets-avatar-badge.png"));
}

} // namespace
