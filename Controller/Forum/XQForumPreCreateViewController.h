#pragma once

#include <memory>
#include <optional>

#include "View/Forum/XQPreView.h"
#include "api/users/ATRestraintModel.h"
#include "ui/XQViewController.h"

namespace kit {
class BuiltConstraint;
class Button;
class Label;
} // namespace kit
class XQCreateForumStepView;

// The first screen of creating a topic ("创建话题"): the server's conditions with a tick or a cross
// each, the applications left today, and "立即创建", enabled only when the server allows creating.
// "立即创建" puts the create-topic screen in this screen's place on the stack; "去绑定" opens the
// bind-mobile form, and the conditions are fetched again on every appearance. An answer that fails
// leaves what the last good answer showed.
class XQForumPreCreateViewController final : public XQViewController, public XQPreViewDelegate {
public:
    static std::shared_ptr<XQForumPreCreateViewController> init();

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Button> createButton();
    std::shared_ptr<kit::Label> lastLabel();
    std::shared_ptr<XQCreateForumStepView> stepView();
    const std::shared_ptr<XQPreView>& preView() const { return preView_; }
    const std::optional<ATRestraintModel>& restraintModel() const { return restraintModel_; }
    void setRestraintModel(std::optional<ATRestraintModel> model) { restraintModel_ = std::move(model); }

    void refreshUI();
    void enterCreatePosts();
    void bindMobile() override;

protected:
    friend class kit::Creation;
    XQForumPreCreateViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void fetchRestraint();

    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<XQPreView> preView_;
    std::shared_ptr<kit::Button> createButton_;
    std::shared_ptr<kit::Label> lastLabel_;
    std::shared_ptr<XQCreateForumStepView> stepView_;
    std::optional<ATRestraintModel> restraintModel_;
};
