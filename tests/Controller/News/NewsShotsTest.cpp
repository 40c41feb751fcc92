// Pictures of the news tab, the article (member and guest), the release calendar (a month with
// releases and an empty one), a release with its calendar dialog and my reminders at the widths
// 320, 375 and 414, written beside the test binary for review.
#include <memory>
#include <string>

#include "tests/Controller/News/NewsFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Login/XQGuestViewController.h"
#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQRemindViewController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "Controller/News/XQSellCanendarListController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "Model/Routes/NewsRoutes.h"
#include "Util/XQMarginManager.h"
#include "core/ScreenRouter.h"
#include "kit/base/Date.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/TableView.h"

namespace {

using kiv_test::tapView;

// Walks through the screens at three widths and saves a picture of each, once as a member and once
// as a guest. For each width the metrics are set, the program is launched afresh, and each screen
// is opened, waited for and shot before the next one. Web pages go through drawPage, which holds
// the shot until the text and pictures are drawn; the other screens wait for their first page of
// data and then for arrive. At the end of a width the screens are released and the windows hidden,
// so that the next launch starts anew.
class NewsShotsTest : public news_test::NewsTest {
protected:
    // Called before launch, so that the screens are built with the metrics of this width.
    void useWidth(kit::Screen::Preset preset)
    {
        kit::Screen::configureMain(preset);
        XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
    }

    // Lets pictures arrive and animations end.
    void arrive()
    {
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
        advance(1);
        // The second wait catches loads that began while the clock moved on by a second.
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
    }

    // Looks for a single dark, nearly opaque pixel as the sign that text has been painted. A page
    // without an image yet, or one that is still blank, gives false.
    static bool pageDrawn(const kit::WebView& web)
    {
        auto image = web.pageImage();
        if (!image)
            return false;
        const uint32_t* pixels = image->pixels();
        for (int i = 0, n = image->pixelWidth() * image->pixelHeight(); i < n; ++i) {
            uint32_t c = pixels[i];
            // Alpha must be above 0xF0 and each colour below 0x40: 0xFF333333 counts, while white
            // and the fully transparent 0x00000000 do not.
            if ((c >> 24) > 0xF0 && ((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40)
                return true;
        }
        return false;
    }

    // Works in stages: dark pixels appear, the page's own pictures finish, the program's loads go
    // quiet, then fresh snapshots arrive. The ASSERT macros need a function returning void, and a
    // failure leaves only this helper, not the test that called it.
    void drawPage(kit::WebView& web)
    {
        ASSERT_TRUE(waitFor([&] {
            if (pageDrawn(web))
                return true;
            // Asks for a new snapshot after each look that found nothing, so that a later look has
            // a newer image to examine.
            web.setNeedsSnapshot();
            return false;
        }));
        // The page's own pictures load in the web engine, which the quiet wait does not see: a shot
        // taken before the last one came showed the text under it moved up.
        ASSERT_TRUE(waitFor([&] {
            // document.images is not an array, so every is borrowed from Array. It is true for an
            // empty list, so a page without pictures passes at once; a picture that failed to load
            // also counts as complete.
            return web.stringByEvaluatingJavaScriptFromString(
                       "Array.prototype.every.call(document.images, function (i) { return i.complete; }) ? 'yes' : 'no'") ==
                   "yes";
        }));
        arrive();
        size_t pictures = 0;
        web.onSnapshot = [&] { ++pictures; };
        web.setNeedsSnapshot();
        web.setNeedsSnapshot();
        // If a snapshot was already under way, the first one counted may be that one; the second
        // is later.
        ASSERT_TRUE(waitFor([&] { return pictures >= 2; }));
        // The callback refers to the local count, so it is taken off once the count is reached.
        web.onSnapshot = nullptr;
    }

    // Callers name the expected screen and the route type is deduced. The result is null when
    // another kind of screen is on top, so each caller asserts it before use.
    template <class T> std::shared_ptr<T> open(const auto& route)
    {
        auto nav = delegate_->rootNavController();
        EXPECT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
        settle();
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }

    // Pops the root navigation controller, where open puts its screens. The article opened from
    // the news tab sits in that tab's own controller and is popped there.
    void back()
    {
        delegate_->rootNavController()->popToRootViewControllerAnimated(false);
        settle();
    }
};

TEST_F(NewsShotsTest, MemberScreensAtEachWidth)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        useWidth(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(width);
        launch();
        auto root = openNewsTab();
        ASSERT_TRUE(root);
        arrive();
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("news-tab", width)));

        auto list = root->controllerArray()[0];
        // The first row has to be an article: a release would open the calendar and the check of
        // the top screen would fail.
        ASSERT_TRUE(tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
        settle();
        auto article = topOf<XQNewsContentViewController>(newsNavigation());
        ASSERT_TRUE(article);
        // A height other than zero shows that the page has been measured; drawPage then waits for
        // it to be painted.
        ASSERT_TRUE(waitFor([&] { return article->newsContentHeight() != 0; }));
        drawPage(*article->webView());
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("news-article", width)));
        newsNavigation()->popToRootViewControllerAnimated(false);
        settle();

        auto calendar = open<XQSellCalendarController>(XQSellCalendarRoute{});
        ASSERT_TRUE(calendar);
        ASSERT_TRUE(waitFor([&] { return !calendar->currentController()->isRequestFirstPage(); }));
        arrive();
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("calendar", width)));
        back();

        // Two months after today's has no release.
        auto now = kit::date::components(kit::date::now());
        // Counts months from zero so that the year carries over: December 2016 gives 2016 * 12 +
        // 11 + 2 = 24205, which splits into year 2017 and month 1 + 1, so the text is "2017-02-01
        // 10:00".
        int index = now.year * 12 + now.month - 1 + 2;
        XQSellCalendarRoute empty;
        empty.sellModel.sellId = 1;
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-01 10:00", index / 12, index % 12 + 1);
        empty.sellModel.sellTime = when;
        auto emptyCalendar = open<XQSellCalendarController>(empty);
        ASSERT_TRUE(emptyCalendar);
        ASSERT_TRUE(waitFor([&] { return !emptyCalendar->currentController()->isRequestFirstPage(); }));
        emptyCalendar->currentController()->tableView()->reloadData();
        arrive();
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("calendar-empty-month", width)));
        back();

        XQSellDetailRoute release;
        release.sellId = 9651;
        auto detail = open<XQSellDetailViewController>(release);
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitFor([&] { return detail->newsContentHeight() != 0; }));
        drawPage(*detail->webView());
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("release-detail", width)));
        detail->show();
        settle();
        // The shot is taken of the dialog's own view, not of the whole window.
        EXPECT_TRUE(kit::testing::screenshot(detail->alertView(), shot("calendar-dialog", width)));
        detail->hide();
        back();

        auto mine = open<XQRemindViewController>(XQRemindRoute{});
        ASSERT_TRUE(mine);
        ASSERT_TRUE(waitFor([&] { return !mine->isRequestFirstPage(); }));
        arrive();
        EXPECT_TRUE(kit::testing::screenshot(window(), shot("my-reminders", width)));
        back();
        // Drops the delegate, hides the windows that are left and lets pending work run out before
        // the next width launches the program again.
        releaseScreens();
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        settle();
    }
}

TEST_F(NewsShotsTest, TheArticleAsAGuestReadsItAtEachWidth)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        useWidth(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(width);
        launch(0);
        auto root = delegate_->rootNavController();
        auto guestNav = std::dynamic_pointer_cast<kit::NavigationController>(root->presentedViewController());
        // The guest screen is found either way it may be shown: as the first screen of a presented
        // navigation controller, or on top of the root one.
        auto guest = guestNav ? std::dynamic_pointer_cast<XQGuestViewController>(guestNav->viewControllers().front())
                              : std::dynamic_pointer_cast<XQGuestViewController>(root->topViewController());
        ASSERT_TRUE(guest);
        // The hot news arrives by a request, so the row is tapped only after the model is there.
        ASSERT_TRUE(waitFor([&] { return guest->hotNewsModel().has_value(); }));
        settle();
        auto table = guest->tableView();
        table->scrollToRowAtIndexPath({1, 0}, kit::TableViewScrollPosition::middle, false);
        settle();
        ASSERT_TRUE(tapView(table->cellForRowAtIndexPath({1, 0})));
        settle();
        // The article opens in the guest screen's navigation controller, so it is looked up there
        // and not in the news tab.
        auto page = std::dynamic_pointer_cast<XQNewsContentViewController>(guest->navigationController()->topViewController());
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return page->newsContentHeight() != 0; }));
        drawPage(*page->webView());
        // The window is taken from the article's own view, whichever window shows it.
        EXPECT_TRUE(kit::testing::screenshot(page->view()->window(), shot("news-article-guest", width)));
        releaseScreens();
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        settle();
    }
}

} // namespace
