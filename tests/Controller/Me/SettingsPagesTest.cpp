// The pages behind the settings rows: update notes per configured version, the about page with and
// without review, the feedback form's limit and answers, and the blacklist.
#include "tests/Controller/Me/MeTestSupport.h"
#include "kit/testing/Touch.h"
#include "kit/ui/BarButtonItem.h"
#include "Tools/Share/XQShareViewController.h"

#include "Controller/Me/XQAboutViewController.h"
#include "Controller/Me/XQHelpViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQRestrictionsViewController.h"
#include "Controller/Me/XQUpdateAPPController.h"
#include "View/Base/XQFansListCell.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Text.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"
#include "ui/XQFollowButtonView.h"
#include "ui/XQWebViewController.h"

namespace {

// Shared base of the tests here: they write server state through the sandbox, launch, show a page
// and read it back.
class SettingsPagesTest : public kiv_test::MeScreensTest {
protected:
    // Writes one field of the server's client_init record. The tests call it before launch(), so
    // the program starts with the value already in place.
    void configure(const char* key, kit::Json value)
    {
        sandbox().server().store().update("client_init", [&](kit::Json& d) { d[key] = value; });
    }
    // Polls until the newest toast is `text` and gives false if that doesn't happen in time. An
    // earlier, different toast doesn't fail it. The empty check has to come first, since back() on
    // an empty vector is undefined.
    bool lastToastIs(const std::string& text)
    {
        return waitFor([&] {
            auto toasts = KQUtil::recentToasts();
            return !toasts.empty() && toasts.back() == text;
        });
    }
};

struct UpdateCase {
    // The version the server announces; an empty one counts as nothing newer.
    const char* iosVersion;
    bool notes; // a newer version: the notes are asked for and "立即更新" shows
};

class UpdateNotesTest : public SettingsPagesTest, public ::testing::WithParamInterface<UpdateCase> {};

// The installed version is 2.6.0; versions compare part by part (2.10 is above 2.9).
INSTANTIATE_TEST_SUITE_P(Versions, UpdateNotesTest,
                         ::testing::Values(UpdateCase{"2.10", true}, UpdateCase{"2.9", true},
                                           UpdateCase{"2.6.0", false}, UpdateCase{"", false}));

// With "2.10" the first parts tie at 2 and 10 is above 6, so notes are due. Compared as plain
// text, "2.10" would sort below "2.6.0". An equal version, like an empty one, brings no request
// and no button.
TEST_P(UpdateNotesTest, FollowTheConfiguredVersion)
{
    const UpdateCase& c = GetParam();
    configure("iosVersion", c.iosVersion);
    launch();
    // Counted after launch, so the checks below measure just what showing the page adds.
    auto asked = requestParams("/client/updateVersionWord").size();
    show(XQUpdateAPPController::init());
    auto page = topAs<XQUpdateAPPController>();
    ASSERT_TRUE(page);
    // Gives an unwanted request time to go out; without this the unchanged count expected below
    // would prove nothing.
    settle();
    EXPECT_EQ(page->title(), "更新");
    if (c.notes) {
        ASSERT_TRUE(waitFor([&] { return page->updateButton()->superview() != nullptr; }));
        EXPECT_EQ(requestParams("/client/updateVersionWord").size(), asked + 1);
        ASSERT_TRUE(page->updateButton() && page->updateButton()->superview());
        // Both newer cases, 2.10 and 2.9, expect this same text, so the title doesn't follow the
        // configured version.
        EXPECT_EQ(page->titleLabel()->text(), "新版本 2.6.0");
        ASSERT_TRUE(kiv_test::tapView(page->updateButton()));
        EXPECT_EQ(kit::Application::sharedApplication().openedURLs().back(), XQUpdateAPPController::appStoreUrl());
    } else {
        EXPECT_EQ(requestParams("/client/updateVersionWord").size(), asked);
        // The button may be missing or merely unattached; either way it isn't on the page. The
        // null test guards the superview() call.
        EXPECT_TRUE(!page->updateButton() || !page->updateButton()->superview());
        EXPECT_NE(page->titleLabel()->text().find("您的软件是最新版本。"), std::string::npos);
    }
}

TEST_F(SettingsPagesTest, RefusedUpdateNotesSayNetworkError)
{
    // Above the installed version, so the page asks for its notes and meets the fault set below.
    configure("iosVersion", "9.0");
    launch();
    sandbox::Fault fault;
    fault.kind = sandbox::Fault::Kind::http500;
    sandbox().server().setFault("/client/updateVersionWord", fault);
    show(XQUpdateAPPController::init());
    // Waiting for the toast first means the checks below see the page after the refusal, when it
    // shows neither notes nor the up-to-date text.
    EXPECT_TRUE(lastToastIs("网络错误"));
    auto page = topAs<XQUpdateAPPController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->titleLabel()->text().empty());
    EXPECT_TRUE(!page->updateButton()->superview());
}

class AboutPageTest : public SettingsPagesTest, public ::testing::WithParamInterface<int> {};

// The configuration's appStoreVerify: 0 means under review.
INSTANTIATE_TEST_SUITE_P(Review, AboutPageTest, ::testing::Values(1, 0));

TEST_P(AboutPageTest, HidesItsShareButtonsUnderReviewAndOpensTheAgreement)
{
    configure("appStoreVerify", GetParam());
    launch();
    show(XQAboutViewController::init());
    auto about = topAs<XQAboutViewController>();
    ASSERT_TRUE(about);
    bool review = GetParam() == 0;
    // Comparing with `review` checks both directions: hidden under review, visible without it. The
    // bar's items follow the same rule.
    EXPECT_EQ(about->shareButton()->isHidden(), review);
    EXPECT_EQ(about->navigationItem().rightBarButtonItems().empty(), review);
    if (!review) {
        // Both share buttons, the page's and the bar's, pass the app on through the share sheet.
        std::vector<std::shared_ptr<kit::View>> buttons{about->shareButton()};
        for (const auto& item : about->navigationItem().rightBarButtonItems())
            if (item->customView())
                buttons.push_back(item->customView());
        // Exactly the page's button and one from the bar. Without this check a missing bar button
        // would just shorten the loop and go unnoticed.
        ASSERT_EQ(buttons.size(), 2u);
        // One shared sheet serves both buttons, so it must be closed after the first tap; left
        // open, it would make the second isAppear() check pass by itself.
        auto sheet = XQShareViewController::sharedInstance();
        for (const auto& button : buttons) {
            ASSERT_TRUE(kiv_test::tapView(button));
            settle();
            ASSERT_FALSE(events().empty());
            EXPECT_EQ(events().back(), (kiv_test::Event{"settingDetail", R"({"version_1":"aboutPageShare"})"}));
            ASSERT_TRUE(sheet->isAppear()) << "the share sheet";
            kit::testing::tapAt(sheet->shareWindow(), {187, 100}); // above the sheet: it closes
            settle();
            EXPECT_FALSE(sheet->isAppear());
        }
    }
    // Outside the branch above: the agreement has to open under review too.
    ASSERT_TRUE(kiv_test::tapView(about->bottomLabel2()));
    settle();
    auto web = topAs<XQWebViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "用户协议");
}

TEST_F(SettingsPagesTest, FeedbackKeepsThreeHundredUnitsAndItsTextWhenRefused)
{
    launch();
    show(XQHelpViewController::init());
    auto help = topAs<XQHelpViewController>();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->textView()->isFirstResponder());
    EXPECT_EQ(help->numLabel()->text(), "0/300");
    EXPECT_FALSE(help->saveButtom()->isEnabled());
    struct Case {
        std::string pasted;
        size_t units;
    };
    std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    // The limit counts UTF-16 units. 350 letters are cut to 300. 299 letters and the emoji make
    // 301; a cut at 300 would split the emoji's pair, so the whole emoji goes and 299 remain.
    for (const Case& c : {Case{std::string(350, 'a'), 300}, Case{std::string(299, 'a') + emoji, 299}}) {
        // Empties the field so that the second paste starts from zero units, not from the first
        // one's 300.
        help->textView()->setText("");
        ASSERT_TRUE(kit::testing::commitMarkedText(c.pasted)); // all at once, as a paste
        EXPECT_EQ(kit::utf16Length(help->textView()->text()), c.units);
        EXPECT_EQ(help->numLabel()->text(), std::to_string(c.units) + "/300");
        EXPECT_TRUE(help->saveButtom()->isEnabled());
        EXPECT_TRUE(help->placeholderLabel()->isHidden());
    }
    // The 299 letters of the last case are still in the field and serve as the feedback sent twice
    // below.
    sandbox::Fault refused;
    refused.kind = sandbox::Fault::Kind::http500;
    sandbox().server().setFault("/users/addFeedback", refused);
    ASSERT_TRUE(kiv_test::tapView(help->saveButtom()));
    settle();
    // A refused send keeps the text, so the member can send it again without retyping.
    EXPECT_FALSE(help->textView()->text().empty());
    // A default Fault replaces the refusal, and the second send gets through.
    sandbox().server().setFault("/users/addFeedback", sandbox::Fault{});
    advance(2.0); // the failure's toast, which takes every touch, goes first
    settle();
    ASSERT_TRUE(kiv_test::tapView(help->saveButtom()));
    // The thanks mark the answer's arrival; the form is back in its starting state by then.
    EXPECT_TRUE(lastToastIs("感谢你的反馈"));
    EXPECT_TRUE(help->textView()->text().empty());
    EXPECT_EQ(help->numLabel()->text(), "0/300");
    EXPECT_FALSE(help->saveButtom()->isEnabled());
    EXPECT_FALSE(help->placeholderLabel()->isHidden());
}

TEST_F(SettingsPagesTest, TheBlacklistLiftsAndReloadsAndBelongsToItsMember)
{
    launch();
    show(XQRestrictionsViewController::initWithStyle(kit::TableViewStyle::grouped));
    auto list = topAs<XQRestrictionsViewController>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage() && !list->dataSource()->modelArray().empty(); }));
    settle();
    EXPECT_EQ(list->title(), "黑名单");
    EXPECT_TRUE(list->emptyLabel()->isHidden());
    // Rows are laid out first, so that the table has a cell to give for the first row.
    list->view()->window()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<XQFansListCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    auto button = cell->followButtonController()->followButtonView();
    EXPECT_EQ(button->titleForState(kit::ControlState::normal), "取消限制");
    auto firstPages = requestParams("/users/restriction").size();
    ASSERT_TRUE(kiv_test::tapView(button));
    ASSERT_TRUE(waitFor([&] { return kiv_test::visibleAlert() != nullptr; }));
    EXPECT_EQ(kiv_test::takeAlert().message, "取消限制后Ta可以评论\n我所有的动态和话题贴");
    // Loading was already over before the tap, so that condition alone could end the wait before
    // the reload starts. The higher request count shows that a new first page was asked for.
    ASSERT_TRUE(waitFor([&] { return requestParams("/users/restriction").size() > firstPages && !list->isRequestFirstPage(); }));
    settle();
    EXPECT_TRUE(list->dataSource()->modelArray().empty());
    EXPECT_FALSE(list->emptyLabel()->isHidden());
    // Not being hidden isn't enough: a label outside any window would pass that check too.
    EXPECT_TRUE(list->emptyLabel()->window()) << "the empty text shows";
    EXPECT_EQ(list->emptyLabel()->text(), "还没有限制任何小伙伴儿");
    // Another member's blacklist is not this one's record.
    EXPECT_EQ(list->cacheFileName(), "vexor.XQRestrictionsViewController_10001");
}

// A lift that fails keeps its row and asks nothing (the failure is told, no confirmation shows);
// a tap on the row opens its member's page.
TEST_F(SettingsPagesTest, TheBlacklistKeepsARowItCouldNotLiftAndOpensItsMember)
{
    launch();
    show(XQRestrictionsViewController::initWithStyle(kit::TableViewStyle::grouped));
    auto list = topAs<XQRestrictionsViewController>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage() && !list->dataSource()->modelArray().empty(); }));
    settle();
    // Compared after the failed lift, so the test doesn't depend on how many members the sandbox
    // restricts.
    const size_t rows = list->dataSource()->modelArray().size();
    list->view()->window()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<XQFansListCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    auto button = cell->followButtonController()->followButtonView();

    sandbox_->server().setFault("/users/delRestriction", sandbox::Fault{sandbox::Fault::Kind::http500});
    // Drops earlier toasts, so the wait below can end only on one raised after this point.
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kiv_test::tapView(button));
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); })) << "the failure is told";
    settle();
    // Checked after the toast and settling, when a confirmation would have had time to show.
    EXPECT_FALSE(kiv_test::visibleAlert()) << "nothing to confirm";
    EXPECT_EQ(list->dataSource()->modelArray().size(), rows);
    // The same button still offers the lift, so the failed request didn't flip its state.
    EXPECT_EQ(button->titleForState(kit::ControlState::normal), "取消限制");
    sandbox_->server().clearFaults();
    // A toast on screen takes every touch, so the tap on the row has to wait until it's gone.
    advance(2.0); // the toast goes
    settle();

    list->view()->window()->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
    settle();
    EXPECT_TRUE(topAs<XQMyPageViewController>()) << "the member's page";
}

} // namespace
