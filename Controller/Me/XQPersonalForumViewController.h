/*
 * Declares a screen that holds three topic lists, a pager for them and a title bar, with a number
 * label for each list. The screen itself implements the delegate interfaces of the title bar, the
 * pager and the lists, so title taps, scroll events and new totals arrive at one object.
 */
#pragma once

#include <memory>

#include "Controller/Me/XQMyTopicViewController.h"
#include "View/News/VCTitleScrollView.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace kit {
// A forward declaration is enough here, since the header just holds shared pointers to labels; a
// source file that calls a label's methods needs kit/ui/Label.h.
class Label;
}

// A member's topics under the tabs "创建", "参与" and "关注", each a member topic list with the
// member's total beside its title. Titled "我的话题" for the logged-in member, "TA的话题" otherwise.
// Going back hides the "forumNum" red dot.
class XQPersonalForumViewController final : public XQViewController,
                                            public VCTitleScrollViewDelegate,
                                            public XQMutliViewControllerDelegate,
                                            public XQMyTopicViewControllerDelegate {
public:
    static constexpr double kSelectAreaWidth = 270;
    static constexpr double kSelectAreaHeight = 44;

    static std::shared_ptr<XQPersonalForumViewController> initWithUserModel(const ATUsersModel& userInfo);

    const ATUsersModel& userInfo() const { return userInfo_; }
    const std::shared_ptr<XQMyTopicViewController>& createController() const { return createController_; }
    const std::shared_ptr<XQMyTopicViewController>& attendController() const { return attendController_; }
    const std::shared_ptr<XQMyTopicViewController>& followController() const { return followController_; }
    const std::shared_ptr<XQMutliViewController>& multiController() const { return multiController_; }
    // Returned by value and not const, unlike the controller getters above, which give a reference
    // to a field and so are valid only while the screen lives.
    std::shared_ptr<VCTitleScrollView> titleScrollView();
    std::shared_ptr<kit::Label> createNumLabel();
    std::shared_ptr<kit::Label> attendNumLabel();
    std::shared_ptr<kit::Label> followNumLabel();

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    // The three totals come together, so a caller has to supply the full set even when one of them
    // changed.
    void myTopicViewControllerUpdate(int32_t createNum, int32_t attendNum, int32_t followNum) override;
    void tapBackButton() override;

protected:
    // The constructor is protected; this friend lets kit::Creation reach it, while other code goes
    // through initWithUserModel.
    friend class kit::Creation;
    explicit XQPersonalForumViewController(const ATUsersModel& userInfo);
    void setup() override;
    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<XQMyTopicViewController> createController_;
    std::shared_ptr<XQMyTopicViewController> attendController_;
    std::shared_ptr<XQMyTopicViewController> followController_;
    std::shared_ptr<XQMutliViewController> multiController_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    std::shared_ptr<kit::Label> createNumLabel_;
    std::shared_ptr<kit::Label> attendNumLabel_;
    std::shared_ptr<kit::Label> followNumLabel_;
};
