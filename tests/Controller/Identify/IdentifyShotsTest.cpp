// Screenshots of the identify screens at the three phone widths, against the sandbox's sample
// data: the home with its filter open, the ask window allowed and refused, the share prompt, a
// filled request form, an expert's verdict form, the member's own requests, the tips list and a
// request's reply page. None may show the placeholder of a missing picture.
#include <ctime>
#include <memory>
#include <string>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Identify/XQIdentifyCheatsController.h"
#include "Controller/Identify/XQIdentifyGuideShareController.h"
#include "Controller/Identify/XQIdentifyReplyController.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Controller/Identify/XQMyIdentifyViewController.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "core/KQUtilHud.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;
using identify_test::kExpert;

class IdentifyShotsTest : public IdentifyTest {
protected:
    void releaseScreens() override
    {
        shotWindow_.reset();
        IdentifyTest::releaseScreens();
    }

    // Lets every picture asked for arrive and be shown, then lets fades end.
    void arrive()
    {
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
        advance(1);
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
    }

    void expectClean(const std::shared_ptr<kit::View>& view, const std::string& path)
    {
        EXPECT_TRUE(kit::testing::screenshot(view, path)) << path;
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << path;
    }

    // Shows `screen` as the root of a navigation controller in a window of the screen's size.
    void showAlone(const std::shared_ptr<kit::ViewController>& screen)
    {
        shotWindow_ = kit::Window::create();
        shotWindow_->setRootViewController(kit::NavigationController::makeWithRootViewController(screen));
        shotWindow_->makeKeyAndVisible();
        settle();
    }

    // Whether a web view's latest picture shows dark text (a drawn page, not a blank one).
    static bool pageDrawn(const kit::WebView& web)
    {
        auto image = web.pageImage();
        if (!image)
            return false;
        const uint32_t* pixels = image->pixels();
        for (int i = 0, n = image->pixelWidth() * image->pixelHeight(); i < n; ++i) {
            uint32_t c = pixels[i];
            if ((c >> 24) > 0xF0 && ((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40)
                return true;
        }
        return false;
    }

    // Whether the page is drawn as it stays: its document and fonts loaded, its replies in, and
    // every picture it asked for arrived (or failed): the engine loads those itself, so the
    // program's own quiet does not cover them.
    static bool pageReady(kit::WebView& web)
    {
        if (web.isLoading())
            return false;
        return web.stringByEvaluatingJavaScriptFromString(R"JS((function(){
  if (document.readyState !== 'complete') return 'no';
  if (document.fonts && document.fonts.status !== 'loaded') return 'no';
  var images = document.images;
  for (var i = 0; i < images.length; ++i) if (!images[i].complete) return 'no';
  return document.querySelector('.reply') ? 'yes' : 'no';
})())JS") == "yes";
    }

    // Follows a web page until it is drawn as it stays: loaded, its pictures in (the page's and
    // the screen's), then a picture of it begun after that, which must show the drawn page.
    void drawPage(kit::WebView& web)
    {
        ASSERT_TRUE(waitFor([&] { return pageReady(web); }));
        arrive();
        ASSERT_TRUE(waitFor([&] { return pageReady(web); }));
        size_t pictures = 0;
        web.onSnapshot = [&] { ++pictures; };
        web.setNeedsSnapshot();
        web.setNeedsSnapshot(); // taken after any picture already under way
        ASSERT_TRUE(waitFor([&] { return pictures >= 2; }));
        web.onSnapshot = nullptr;
        ASSERT_TRUE(pageDrawn(web)) << "the page's picture shows no text";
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
            // A tap beside the ask window's buttons closes it.
            kit::testing::tapAt(home->requestIdentifyWindow(), {4, 4});
            runUntilIdle();
            settle();
            EXPECT_TRUE(home->requestIdentifyWindow()->isHidden());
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

TEST_F(IdentifyShotsTest, VerdictFormMyRequestsTipsAndReplyPageAtEachWidth)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    auto& server = sandbox(kExpert);
    auto init = std::make_shared<ATInitModel>();
    init->newsReplyUrl = server.baseUrl() + "/web/newsReply.html";
    XQDefaultModel::sharedInstance().setIniModel(init);
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(width);

        // An expert judging a request fake: two report items ticked and a summary written.
        login(kExpert);
        auto form = XQIdentifyViewController::initWithIdentifyId(8101, 0);
        form->setIsIdentifier(true);
        showAlone(form);
        ASSERT_TRUE(waitFor([&] { return form->isReportLoaded(); }));
        form->selectVerdict(2);
        ASSERT_GE(form->problemButtons().size(), 3u);
        form->toggleCheck(form->problemButtons()[0]);
        form->toggleCheck(form->problemButtons()[2]);
        form->contentTextView()->setText("鞋标字体偏粗，中底走线间距不均，判定为假。");
        form->textViewDidChange(*form->contentTextView());
        // The request's pictures replace their one-colour placeholders.
        ASSERT_TRUE(waitFor([&] {
            for (size_t i = 0; i < form->imagesArray().size(); ++i) {
                bool shown = false;
                for (const auto& view : form->photosButtonArray()[i]->subviews())
                    if (auto picture = std::dynamic_pointer_cast<kit::ImageView>(view))
                        shown = shown || (picture->image() && picture->image()->pixelWidth() > 4);
                if (!shown)
                    return false;
            }
            return true;
        }));
        arrive();
        expectClean(shotWindow_, shot("identify-verdict", width));
        shotWindow_->setHidden(true);

        login(kAsker);
        auto mine = XQMyIdentifyViewController::init();
        showAlone(mine);
        ASSERT_TRUE(waitFor([&] { return !mine->isRequestFirstPage() && !mine->section(0).empty(); }));
        arrive();
        expectClean(shotWindow_, shot("identify-mine", width));
        shotWindow_->setHidden(true);

        auto tips = XQIdentifyCheatsController::init();
        showAlone(tips);
        ASSERT_TRUE(waitFor([&] { return !tips->isRequestFirstPage() && !tips->rows().empty(); }));
        arrive();
        expectClean(shotWindow_, shot("identify-tips", width));
        shotWindow_->setHidden(true);

        auto replies = XQIdentifyReplyController::initWithIdentiyfId(8107);
        showAlone(replies);
        ASSERT_TRUE(waitFor([&] { return replies->bridge().messageCount() > 0 && !replies->isRequestFirstPage(); }));
        drawPage(*replies->webView());
        settle();
        expectClean(shotWindow_, shot("identify-reply", width));
        shotWindow_->setHidden(true);
    }
}

} // namespace
