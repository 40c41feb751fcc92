// The core's progress indicators, bubble guide, presenting operation and picture-list reader, with
// the shared UI's indicator and navigation controller installed as the program installs them.
#include "tests/ui/base/UiBaseFixture.h"

#include "api/trend/ATImageModel.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewController.h"
#include "ui/XQIndicator.h"
#include "ui/XQNavigationController.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"

namespace {

class ProgressAndGuideTest : public UiBaseTest {
protected:
    void SetUp() override
    {
        UiBaseTest::SetUp();
        KQUtil::setNewHud([](const std::shared_ptr<kit::View>& v) { XQIndicator::sharedInstance()->showInView(v); },
                          [](const std::shared_ptr<kit::View>& v) { XQIndicator::sharedInstance()->hideInView(v); });
        KQUtil::setNavigationWrapper(
            [](const std::shared_ptr<kit::ViewController>& root) -> std::shared_ptr<kit::ViewController> {
                return XQNavigationController::makeWithRoot(root);
            });
    }
    void TearDown() override
    {
        KQUtil::setNewHud(nullptr, nullptr);
        KQUtil::setNavigationWrapper(nullptr);
        UiBaseTest::TearDown();
    }

    // The guide's mask: the last subview of the key window.
    std::shared_ptr<kit::View> mask() const
    {
        auto window = kit::Window::keyWindow();
        return window && !window->subviews().empty() ? window->subviews().back() : nullptr;
    }
};

// showHud stays until hideHud for the same view; the end of the session takes every such HUD away
// (a request whose login expired never answers the screen).
TEST_F(ProgressAndGuideTest, HudsStayUntilHiddenOrUntilTheSessionEnds)
{
    auto window = show(kit::create<kit::ViewController>());
    auto a = kit::View::create({0, 0, 100, 100});
    auto b = kit::View::create({0, 0, 100, 100});
    window->addSubview(a);
    window->addSubview(b);
    KQUtil::showHud(a);
    KQUtil::showHud(b);
    advance(30);
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(a));
    KQUtil::hideHud(a);
    settle();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(a));
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(b));
    kit::NotificationCenter::defaultCenter().post(kNotificationSessionEnded);
    settle();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(b));
}

// The loading indicator is one for the program: shown in B after A it is in B, and hiding it with A
// named hides it wherever it is.
TEST_F(ProgressAndGuideTest, TheNewHudIsTheOneSharedIndicator)
{
    auto window = show(kit::create<kit::ViewController>());
    auto a = kit::View::create({0, 0, 100, 100});
    auto b = kit::View::create({0, 0, 100, 100});
    window->addSubview(a);
    window->addSubview(b);
    auto indicator = XQIndicator::sharedInstance();
    KQUtil::showNewHud(a);
    EXPECT_EQ(indicator->containerView()->superview(), a);
    KQUtil::showNewHud(b);
    EXPECT_EQ(indicator->containerView()->superview(), b);
    EXPECT_TRUE(a->subviews().empty());
    KQUtil::hideNewHud(a);
    settle();
    EXPECT_EQ(indicator->containerView()->superview(), nullptr);
}

// The bubble: at the offsets asked, the arrow at arrowLeftPercent of the width less 8, fading in
// over 0.5 s; a tap dismisses it within 0.5 s and the later automatic fade does nothing; untouched
// it goes 4 s after it fully appeared.
TEST_F(ProgressAndGuideTest, TheBubbleGuidePointsFadesAndGoes)
{
    show(kit::create<kit::ViewController>());
    KQUtil::displayBubbleGuideWithTitle("点这里发布你的第一条动态", {230, 60}, true, 120, 40, 0.5f);
    auto guide = mask();
    ASSERT_TRUE(guide);
    ASSERT_EQ(guide->subviews().size(), 1u);
    auto bubble = guide->subviews().front();
    EXPECT_EQ(bubble->frame(), (kit::Rect{40, 120, 230, 60}));
    ASSERT_EQ(bubble->subviews().size(), 2u);
    auto label = std::dynamic_pointer_cast<kit::Label>(bubble->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "点这里发布你的第一条动态");
    EXPECT_DOUBLE_EQ(label->frame().minX(), 15);
    auto arrow = std::dynamic_pointer_cast<kit::ImageView>(bubble->subviews()[1]);
    ASSERT_TRUE(arrow && arrow->image());
    EXPECT_DOUBLE_EQ(arrow->frame().minX(), 107);
    EXPECT_DOUBLE_EQ(arrow->frame().maxY(), 2) << "pointing up: over the bubble's top by 2";
    auto presented = bubble->layer().presentationLayer();
    ASSERT_TRUE(presented) << "the bubble fades in";
    EXPECT_LT(presented->opacity(), 0.05);
    advance(0.6);
    settle();
    EXPECT_DOUBLE_EQ(bubble->alpha(), 1);
    EXPECT_TRUE(
        kit::testing::screenshot(kit::Window::keyWindow(), std::string(UI_BASE_SHOTS_DIR) + "/bubble-guide.png"));

    // Tapped after 1 s: gone by 1.5 s; the automatic fade later finds nothing to do.
    advance(0.4);
    kit::testing::tapAt(kit::Window::keyWindow(), {300, 500});
    advance(0.6);
    settle();
    EXPECT_EQ(guide->superview(), nullptr);
    advance(5);
    settle();

    // Untouched: fades 4 s after it fully appeared, gone by 5 s.
    KQUtil::displayBubbleGuideWithTitle("看这里", {160, 50}, false, 300, 20, 0.2f);
    auto second = mask();
    auto secondArrow = second->subviews().front()->subviews()[1];
    EXPECT_DOUBLE_EQ(secondArrow->frame().minY(), 48) << "pointing down: under the bubble's bottom less 2";
    advance(4.4);
    settle();
    EXPECT_NE(second->superview(), nullptr);
    advance(0.7);
    settle();
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(ProgressAndGuideTest, StretchableGuideBackgroundAndPresenting)
{
    auto background = KQUtil::getResizeGuideBgImageWithName("20_guide_background_down");
    ASSERT_TRUE(background);
    auto size = background->size();
    EXPECT_EQ(background->capInsets(),
              (kit::EdgeInsets{size.height / 2, size.width * 0.1, size.height / 2, size.width * 0.9}));
    EXPECT_FALSE(KQUtil::getResizeGuideBgImageWithName("no_such_picture"));

    auto presenter = kit::create<kit::ViewController>();
    show(presenter);
    auto screen = kit::create<kit::ViewController>();
    KQUtil::presentControlelr(screen, presenter);
    settle();
    auto nav = std::dynamic_pointer_cast<XQNavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().front(), screen);
}

TEST(KQUtilPictureLists, GetImagesReadsTheUrlOfPictureModelsOnly)
{
    ATImageModel first;
    first.url = "https://img.kiv-app.com/a.jpg";
    ATImageModel blank;
    std::vector<kit::Object> list{kit::Object(first), kit::Object(std::string("text")), kit::Object(blank)};
    EXPECT_EQ(KQUtil::getImages(list, 0), std::optional<std::string>("https://img.kiv-app.com/a.jpg"));
    EXPECT_EQ(KQUtil::getImages(list, 1), std::nullopt) << "not a picture model";
    EXPECT_EQ(KQUtil::getImages(list, 2), std::optional<std::string>(""));
    EXPECT_EQ(KQUtil::getImages(list, 3), std::nullopt) << "past the end";
    EXPECT_EQ(KQUtil::getImages(list, -1), std::nullopt);
}

} // namespace
