// Screenshots of the identify screens at the three phone widths, against the sandbox's sample
// data: the home with its filter open, the ask window allowed and refused, the share prompt and a
// filled request form. None may show the placeholder of a missing picture.
#include <ctime>
#include <memory>
#include <string>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Identify/XQIdentifyGuideShareController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "core/KQUtilHud.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;

class IdentifyShotsTest : public IdentifyTest {
protected:
    void releaseScreens() override
    {
        shotWindow_.reset();
        IdentifyTest::releaseScreens();
    }

    // Lets pictures arrive (real time, the virtual clock standing still), then lets fades end.
    void arrive(double seconds = 1.5)
    {
        kit::RunLoop::main().runUntil([] { return false; }, seconds);
        settle();
        advance(1);
        settle();
    }

    void expectClean(const std::shared_ptr<kit::View>& view, const std::string& path)
    {
        EXPECT_TRUE(kit::testing::screenshot(view, path)) << path;
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << path;
    }

    std::shared_ptr<kit::Window> shotWindow_;
};

TEST_F(IdentifyShotsTest, HomeAskWindowSharePromptAndFormAtEachWidth)
{
    sandbox(kAsker);
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(width);
        auto home = XQIdentifyHomeController::init();
        auto nav = kit::NavigationController::makeWithRootViewController(home);
        shotWindow_ = kit::Window::create();
        shotWindow_->setRootViewController(nav);
        shotWindow_->makeKeyAndVisible();
        settle();
        ASSERT_TRUE(waitFor([&] { return !home->isRequestFirstPage() && !home->requests().empty(); }));
        arrive();
        expectClean(shotWindow_, shot("identify-home", width));

        home->filtrateButtonTaped(home->filtrateButton());
        settle();
        expectClean(shotWindow_, shot("identify-home-filter", width));
        home->bgViewTaped();
        settle();

        // Allowed, then refused once the day's asks are used.
        for (int asked : {0, 3}) {
            int64_t day = static_cast<int64_t>(std::time(nullptr) / 86400);
            sandbox_->server().store().update("identify", [&](kit::Json& d) {
                d["asks"]["10001"] = {{"day", day}, {"count", asked}};
            });
            size_t before = sentParams("/identify/restraint").size();
            home->showIdentifyPage();
            ASSERT_TRUE(waitFor([&] { return sentParams("/identify/restraint").size() > before; }));
            ASSERT_TRUE(waitFor([&] { return !home->requestIdentifyWindow()->isHidden(); }));
            settle();
            expectClean(home->requestIdentifyWindow(), shot(asked ? "identify-ask-refused" : "identify-ask", width));
            home->closeWindow();
            settle();
        }

        auto prompt = home->guideShareController();
        prompt->showWithIdentifyId(8101);
        settle();
        expectClean(prompt->window(), shot("identify-share-prompt", width));
        prompt->dismissSelf(nullptr);
        settle();

        auto form = XQRequestIdentifyViewController::initWithIdentifyType(0);
        KQUtil::presentControlelr(form, home);
        settle();
        ATGoodsModel goods;
        goods.title = "Air Jordan 4 Premium";
        goods.userPrice = "1299";
        form->linkGoodsViewControllerDidSelectGoods(goods);
        form->contentTextView()->setText("帮忙看看这双，鞋垫胶水有点溢出");
        form->textViewDidChange(*form->contentTextView());
        for (size_t i = 0; i < 3; ++i) {
            form->selectedPhotoButtonTaped(form->selectedPhotoButtonArray()[i]);
            settle();
            if (auto picker = form->navigationController()->presentedViewController())
                picker->dismissViewController(false);
            settle();
            form->addSelectedImage(kit::Image::named("identify_request_appearance"));
        }
        settle();
        expectClean(shotWindow_, shot("identify-form", width));
        form->navigationController()->dismissViewController(false);
        settle();
        shotWindow_->setHidden(true);
    }
}

} // namespace
