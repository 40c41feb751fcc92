// The review composer, opened as a member opens it: the goods page header's "点评". Stars and score, the
// 200-character limit however the text comes, leaving, and publishing once.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"

#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "core/KQUtilToast.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "sandbox/Server.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

// The composer stands in a navigation controller presented over nav_, so the helpers look in two
// places: its bar buttons are found through composerNav_, while nav_ tells whether it is still up.
// openComposer() sets composerNav_ and has to run before tapBarItem().
class AppraiseTest : public GoodsTest {
protected:
    void TearDown() override
    {
        // A test stopped by a failed ASSERT can leave an alert or the composer up. The alert goes
        // first, then the screen it was raised over, then the base class clears the rest.
        if (auto alert = shownAlert())
            alert->tapActionAtIndex(0);
        if (nav_ && nav_->presentedViewController())
            nav_->dismissViewController(false);
        GoodsTest::TearDown();
    }

    // The goods page of item 3002, then its "点评": the composer in its own navigation controller.
    std::shared_ptr<XQAppraiseViewController> openComposer()
    {
        push(ScreenRouter::shared().make("XQGoodsDetailFrameViewController", {{"goodsId", 3002}, {"title", "AJ1"}}));
        auto goodsPage = top<XQGoodsDetailFrameViewController>();
        EXPECT_TRUE(goodsPage);
        dismissGoodsHint();
        // EXPECT does not leave the function, so the null check here is what keeps a missing goods
        // page from being dereferenced.
        EXPECT_TRUE(goodsPage && tapView(goodsPage->headerView()->ownedButton()));
        settle();
        // What nav_ presents is the wrapping navigation controller; the composer is its top
        // screen. If either cast fails the result is null, which the callers assert on.
        auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
        EXPECT_TRUE(presented);
        if (!presented)
            return nullptr;
        composerNav_ = presented;
        return std::dynamic_pointer_cast<XQAppraiseViewController>(presented->topViewController());
    }

    // Searching just the composer's bar matters because "取消" is also the title of a button in the
    // leave alert.
    bool tapBarItem(const std::string& title)
    {
        return tapView(kit::testing::findViewByText(composerNav_->navigationBar(), title));
    }

    // False when no alert is up as well as when the button is not found, so one ASSERT_TRUE covers
    // both.
    bool tapAlertButton(const std::string& title)
    {
        auto alert = shownAlert();
        return alert && tapView(kit::testing::findViewByText(alert->view(), title));
    }

    // Asks nav_ because composerNav_ keeps its pointer after the composer is dismissed.
    bool composerShown() const { return nav_->presentedViewController() != nullptr; }

    // Works on UTF-8 bytes: a Chinese character such as "新" takes three, so ten of them make the
    // 30 bytes that the limit test compares with substr(0, 30).
    static std::string repeat(const std::string& piece, int times)
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    }

    // Replaced by the next openComposer() and never reset, so a non-null value does not mean that
    // the composer is on screen.
    std::shared_ptr<kit::NavigationController> composerNav_;
};

TEST_F(AppraiseTest, StarsGiveTheScoreAndPublishingWithoutOneAsksForIt)
{
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "写点评");
    EXPECT_EQ(composer->balLabel()->text(), "0 / 200");
    EXPECT_FALSE(composer->placeHolderLabel()->isHidden());

    // The log is compared with its size at this point, so the check does not depend on it starting
    // empty.
    const size_t before = sent("/goods/score").size();
    ASSERT_TRUE(tapBarItem("发表"));
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请先评分");
    ASSERT_TRUE(tapAlertButton("好的"));
    settle();
    EXPECT_EQ(sent("/goods/score").size(), before);

    // Stars are indexed from 0 and worth 20 points each: index 3 is the fourth star, 4 * 20 = 80,
    // and index 1 below gives 2 * 20 = 40. The second tap also shows that a score can be lowered.
    ASSERT_TRUE(tapView(composer->starView()->starArray()[3]));
    EXPECT_EQ(composer->score(), 80);
    EXPECT_EQ(composer->scoreLabel()->text(), "4星");
    EXPECT_EQ(events().back(), (kiv_test::Event{"goodsOwner", R"({"version_2":"star"})"}));
    ASSERT_TRUE(tapView(composer->starView()->starArray()[1]));
    EXPECT_EQ(composer->score(), 40);
    EXPECT_EQ(composer->scoreLabel()->text(), "2星");
}

TEST_F(AppraiseTest, TheTextStopsAtTwoHundredCharactersHoweverItComes)
{
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    auto text = composer->textView();
    // Focus comes first, since the typing helper is given no view to type into.
    ASSERT_TRUE(tapView(text));
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(events().back(), (kiv_test::Event{"goodsOwner", R"({"version_2":"content"})"}));
    ASSERT_TRUE(kit::testing::typeText(repeat("好", 199)));
    EXPECT_EQ(composer->balLabel()->text(), "199 / 200");
    EXPECT_TRUE(composer->placeHolderLabel()->isHidden());
    ASSERT_TRUE(kit::testing::typeText("鞋"));
    EXPECT_EQ(composer->balLabel()->text(), "200 / 200");
    // The result is deliberately not asserted: this character is expected to be turned down. The
    // insertText() after it brings six characters at once, the way a paste does, and must not get
    // past the limit either.
    kit::testing::typeText("多");
    text->insertText("一段粘贴的话");
    EXPECT_EQ(XQAppraiseViewController::characterCount(text->text()), 200u);

    // At 200, a selection of 10 replaced by 10 is taken, by 11 refused.
    text->setSelectedRange({0, 10});
    // 200 - 10 + 10 = 200, which is exactly the limit and still allowed.
    text->insertText(repeat("新", 10));
    EXPECT_EQ(text->text().substr(0, 30), repeat("新", 10));
    text->setSelectedRange({0, 10});
    // 200 - 10 + 11 = 201, so the whole replacement is refused rather than cut to fit: the ten "新"
    // stay in place.
    text->insertText(repeat("旧", 11));
    EXPECT_EQ(text->text().substr(0, 30), repeat("新", 10));
    EXPECT_EQ(composer->balLabel()->text(), "200 / 200");

    // Emoji count as one character each; a selection cutting into one counts what it touches.
    struct Case {
        const char* name;
        std::string text;
        // Location and length in UTF-16 units, not in characters, which is why an emoji can be
        // selected in part.
        kit::TextRange range;
        std::string replacement;
        bool allowed;
    };
    const std::string family = "👨‍👩‍👧"; // one character of 8 UTF-16 units
    const std::string thumbs = "👍🏽";       // one character of 4 units
    // The sums are in characters. Thumbs after 199 gives 200 and passes, after 200 gives 201 and
    // fails. The family for one character is 200 - 1 + 1, as is the reverse swap, whose range
    // {199, 8} covers the whole emoji. Two characters for part of the emoji fail because the 199
    // before it plus 2 is already 201. The last range starts two units inside the emoji and is
    // refused even for a single character.
    for (const auto& c : std::vector<Case>{
             {"an emoji as the 200th", repeat("好", 199), {199, 0}, thumbs, true},
             {"an emoji as the 201st", repeat("好", 200), {200, 0}, thumbs, false},
             {"an emoji for a character", repeat("好", 200), {0, 1}, family, true},
             {"a character for an emoji", repeat("好", 199) + family, {199, 8}, "好", true},
             {"two for part of an emoji", repeat("好", 199) + family, {199, 2}, "好好", false},
             {"one for part of an emoji", repeat("好", 199) + family, {201, 2}, "好", false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XQAppraiseViewController::allowsChange(c.text, c.range, c.replacement), c.allowed);
    }

    // Everything deleted: the hint comes back.
    text->setSelectedRange({0, kit::utf16Length(text->text())});
    // With the whole text selected, one backspace removes everything.
    kit::testing::pressBackspace();
    EXPECT_EQ(composer->balLabel()->text(), "0 / 200");
    EXPECT_FALSE(composer->placeHolderLabel()->isHidden());
}

TEST_F(AppraiseTest, LeavingAsksOnceSomethingWasEntered)
{
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    // Nothing has been entered yet, so the composer closes without asking.
    ASSERT_TRUE(tapBarItem("取消"));
    settle();
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(composerShown());

    composer = openComposer();
    ASSERT_TRUE(composer);
    // A star alone, with no text, is enough to make leaving ask.
    ASSERT_TRUE(tapView(composer->starView()->starArray()[2]));
    ASSERT_TRUE(tapBarItem("取消"));
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "放弃点评？");
    EXPECT_EQ(alert->title(), "");
    // This "取消" is the alert's: it drops the leaving, and the composer keeps its three stars, 3 *
    // 20 = 60. The next tap on the bar's "取消" asks again.
    ASSERT_TRUE(tapAlertButton("取消"));
    settle();
    EXPECT_TRUE(composerShown());
    EXPECT_EQ(composer->score(), 60);
    ASSERT_TRUE(tapBarItem("取消"));
    settle();
    ASSERT_TRUE(tapAlertButton("确定"));
    settle();
    EXPECT_FALSE(composerShown());
}

TEST_F(AppraiseTest, PublishingSendsOnceAndClosesOnlyOnSuccess)
{
    // Counts the finished notification over both composers below: still 0 after the refusal and
    // the failed transport, 1 after the accepted review.
    int finished = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        XQAppraiseViewController::kScoreFinished, [&](const kit::Notification&) { ++finished; });

    // A refusal (an item the server does not know) shows its message and keeps the input.
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    auto refusing = XQAppraiseViewController::initWithGoodsId(999999);
    // Swaps the screen inside the same navigation controller, so tapBarItem() now finds the
    // buttons of the refusing composer.
    composerNav_->setViewControllers({refusing}, false);
    settle();
    ASSERT_TRUE(tapView(refusing->starView()->starArray()[4]));
    ASSERT_TRUE(tapView(refusing->textView()));
    ASSERT_TRUE(kit::testing::typeText("上脚"));
    ASSERT_TRUE(tapBarItem("发表"));
    // The publishing flag drops on failure too, which is what lets the same composer be sent again
    // below.
    ASSERT_TRUE(waitFor([&] { return !refusing->isPublishing(); }));
    settle();
    EXPECT_TRUE(composerShown());
    EXPECT_EQ(refusing->textView()->text(), "上脚");
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "内容不存在或已被删除");
    // A failed transport keeps it too.
    sandbox().server().setFault("/goods/score", sandbox::Fault{.kind = sandbox::Fault::Kind::drop});
    ASSERT_TRUE(tapBarItem("发表"));
    ASSERT_TRUE(waitFor([&] { return !refusing->isPublishing(); }));
    settle();
    EXPECT_TRUE(composerShown());
    EXPECT_EQ(refusing->score(), 100);
    // The fault stays on the path until replaced; left in place it would make the accepted publish
    // below fail too.
    sandbox().server().setFault("/goods/score", sandbox::Fault{});
    EXPECT_EQ(finished, 0);
    nav_->dismissViewController(false);
    settle();
    advance(2.0); // the toasts go
    settle();

    // Accepted: a second tap while the first request runs sends nothing more.
    composer = openComposer();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(tapView(composer->starView()->starArray()[3]));
    // Taken after the two failed attempts, which are not to be counted.
    const size_t before = sent("/goods/score").size();
    auto gate = std::make_shared<sandbox::Gate>();
    // The gate holds the answer back, so the second tap is sure to fall while the first request is
    // still running.
    sandbox().server().setFault("/goods/score", sandbox::Fault{.gate = gate});
    ASSERT_TRUE(tapBarItem("发表"));
    ASSERT_TRUE(tapBarItem("发表"));
    EXPECT_TRUE(composer->isPublishing());
    gate->open();
    ASSERT_TRUE(waitFor([&] { return !composer->isPublishing(); }));
    settle();
    auto asked = sent("/goods/score");
    ASSERT_EQ(asked.size(), before + 1);
    // Four stars are sent as 80, and a review without text still carries an empty content field.
    EXPECT_EQ(asked.back(), (std::map<std::string, std::string>{{"score", "80"}, {"goodsId", "3002"}, {"content", ""}}));
    EXPECT_FALSE(composerShown());
    EXPECT_EQ(finished, 1);

    // The new review is the item's first, and the item's count and average moved.
    auto doc = sandbox().server().store().get("goods");
    EXPECT_EQ(doc["scores"][0]["goodsId"], 3002);
    for (const auto& g : doc["goods"])
        if (g["goodsId"] == 3002) {
            EXPECT_EQ(g["scoreNum"], 4);
            // Integer average rounded to nearest by adding half the divisor: three reviews at 88
            // plus one at 80 give (264 + 80 + 2) / 4 = 86.
            EXPECT_EQ(g["score"], (88 * 3 + 80 + 2) / 4);
        }
}

TEST_F(AppraiseTest, Screenshots)
{
    forEachScreenWidth([&](int width) {
        auto composer = openComposer();
        // A failed ASSERT inside the lambda returns from the lambda alone.
        ASSERT_TRUE(composer);
        ASSERT_TRUE(tapView(composer->starView()->starArray()[3]));
        ASSERT_TRUE(tapView(composer->textView()));
        ASSERT_TRUE(kit::testing::typeText("鞋型很正，上脚舒服，配色比图上更好看。"));
        // Focus is given up before the picture, so the shot shows the composer at rest rather than
        // in editing.
        composer->textView()->resignFirstResponder();
        settle();
        EXPECT_TRUE(kit::testing::screenshot(composerNav_->view()->window(), shotPath("review-composer", width)));
        ASSERT_TRUE(tapBarItem("取消"));
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        // The alert stands in a window of its own, above the composer.
        EXPECT_TRUE(kit::testing::screenshot(alert->view()->window(), shotPath("review-composer-leave", width)));
        ASSERT_TRUE(tapAlertButton("确定"));
        settle();
        // Takes the goods page off the stack so that the next width starts from the root again.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace goods_test
