// The host application form from the discover tab: the checks in their order on trimmed texts,
// the placeholders of the two text views, the request with the texts as typed and "提交" disabled
// while it runs, the success window that returns to the tab, and a second application refused.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/ReportsFixture.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Controller/Live/XQKolApplyViewController.h"
#include "Util/XQAlertWindow.h"
#include "core/KQUtilToast.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"

namespace {

using reports_test::ReportsTest;

class KolApplyTest : public ReportsTest {
protected:
    std::shared_ptr<XQKolApplyViewController> open()
    {
        form_ = openApplyForm<XQKolApplyViewController>();
        EXPECT_TRUE(form_) << "the discover tab's 我要当主播 opens the form";
        return form_;
    }

    void fill(const std::string& name, const std::string& phone, const std::string& skill, const std::string& exper)
    {
        form_->nameField()->setText(name);
        form_->phoneNumFiled()->setText(phone);
        form_->skillTextView()->setText(skill);
        form_->experTextView()->setText(exper);
    }

    bool tapCommit() { return kiv_test::tapView(form_->navTool()->leftButton()); }

    std::shared_ptr<XQKolApplyViewController> form_;
};

TEST_F(KolApplyTest, EachInputMustHoldMoreThanSpacesAndTabsInItsOrder)
{
    launch();
    ASSERT_TRUE(open());
    EXPECT_EQ(form_->title(), "我要当主播");
    for (const auto& caption : {"真实姓名", "手机号码", "擅长领域", "历史经验"})
        EXPECT_TRUE(kit::testing::findViewByText(form_->whiteBackView(), caption)) << caption;
    struct Case {
        const char* name;
        const char* phone;
        const char* skill;
        const char* exper;
        const char* alert;
    };
    const Case cases[] = {
        {"", "", "", "", "请填写姓名"},
        {" \t\u3000", "13800138000", "篮球鞋", "五年", "请填写姓名"}, // a full-width space is a space
        {"张三", "\u00a0 ", "篮球鞋", "五年", "请填写手机号码"},
        {"张三", "13800138000", " \t", "五年", "请填写擅长领域"},
        {"张三", "13800138000", "\n", " ", "请填写历史经验"}, // a line break counts as filled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        fill(c.name, c.phone, c.skill, c.exper);
        ASSERT_TRUE(tapCommit());
        settle();
        auto alert = kiv_test::takeAlert();
        EXPECT_EQ(alert.title, "");
        EXPECT_EQ(alert.message, c.alert);
    }
    EXPECT_TRUE(sent("/room/apply").empty());
}

TEST_F(KolApplyTest, TypingHidesAPlaceholderAndDeletingBringsItBack)
{
    launch();
    ASSERT_TRUE(open());
    auto skill = form_->skillTextView();
    EXPECT_EQ(form_->skillPlaceHolder()->superview(), skill);
    EXPECT_EQ(form_->experPlaceHolder()->text(), "请输入相关历史经验");
    ASSERT_TRUE(kiv_test::tapView(skill));
    settle();
    ASSERT_TRUE(kit::testing::typeText("篮"));
    EXPECT_FALSE(form_->skillPlaceHolder()->superview());
    EXPECT_EQ(form_->experPlaceHolder()->superview(), form_->experTextView()) << "only the edited one goes";
    ASSERT_TRUE(kit::testing::pressBackspace());
    EXPECT_EQ(form_->skillPlaceHolder()->superview(), skill);
    // A tap beside the inputs (the line above them takes no touch of its own) puts the keyboard away.
    kiv_test::tapView(form_->titleView());
    settle();
    EXPECT_FALSE(skill->isFirstResponder());
}

TEST_F(KolApplyTest, TheTextsGoAsTypedAndOnlyOneApplicationIsTaken)
{
    launch();
    ASSERT_TRUE(open());
    auto discover = tabNavigation(1)->viewControllers().front();
    fill(" 张三 ", "13800138000\t", "篮球鞋\n", "\u3000五年鉴定经验");
    // The answer held until the second tap is in: one request at a time, "提交" waits for it.
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/room/apply", sandbox::Fault{.gate = gate});
    ASSERT_TRUE(tapCommit());
    EXPECT_FALSE(form_->navTool()->leftButton()->isEnabled());
    kiv_test::tapView(form_->navTool()->leftButton());
    settle();
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    gate->open();
    answer();
    sandbox_->server().clearFaults();
    auto asked = sent("/room/apply");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(reports_test::fieldsOf(asked[0]), reports_test::fieldsOf(kit::Json::parse(R"({"nickName": " 张三 ", "mobile": "13800138000\t", "specialty": "篮球鞋\n",
                                             "experience": "\u3000五年鉴定经验"})")));
    EXPECT_TRUE(form_->navTool()->leftButton()->isEnabled());
    auto window = form_->alertWindow();
    ASSERT_TRUE(window && window->isShowing());
    EXPECT_EQ(window->titleLabel()->text(), "提交成功");
    EXPECT_EQ(window->subLabel()->text(), "我们会尽快审核并联系你");
    EXPECT_EQ(tabNavigation(1)->topViewController(), form_) << "the form waits behind the window";
    ASSERT_TRUE(kiv_test::tapView(window->leftButton()));
    settle();
    EXPECT_EQ(tabNavigation(1)->topViewController(), discover);

    // A second application: the server's message, the form as it was.
    form_.reset();
    ASSERT_TRUE(open());
    fill("张三", "13800138000", "篮球鞋", "五年");
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapCommit());
    answer();
    EXPECT_EQ(sent("/room/apply").size(), 2u);
    EXPECT_EQ(KQUtil::recentToasts(), (std::vector<std::string>{"你已提交过申请，请耐心等待审核"}));
    EXPECT_FALSE(form_->alertWindow());
    EXPECT_EQ(tabNavigation(1)->topViewController(), form_);
    EXPECT_EQ(form_->nameField()->text(), "张三");
    EXPECT_EQ(form_->experTextView()->text(), "五年");
}

TEST_F(KolApplyTest, ScreenshotsAtEachWidth)
{
    // Each width as the member reaches the form: the program started at that width and the
    // discover tab's "我要当主播" tapped; its back item leads back to the tab.
    kiv_test::forEachScreenWidth([&](double width) {
        launch();
        ASSERT_TRUE(open());
        auto nav = form_->navigationController();
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        EXPECT_TRUE(kiv_test::letPicturesArrive(delegate_->window()));
        EXPECT_TRUE(kit::testing::screenshot(delegate_->window(), shot("host-form", width)));
        ASSERT_TRUE(kiv_test::tapBackItem(form_));
        settle();
        EXPECT_TRUE(std::dynamic_pointer_cast<XQDiscoverViewController>(nav->topViewController()));
        form_.reset();
    });
}

} // namespace
