#pragma once

#include <memory>
#include <string>

#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
class ScrollView;
class TextField;
class View;
} // namespace kit
class XQAlertWindow;
class XQNavItemTool;

// "我要当主播": a member applies to become a host with a legal name, a mobile number, a field of
// expertise and past experience. "提交" checks that each, trimmed of spaces and tabs (not of line
// breaks), holds something, in that order, and sends the texts as typed to /room/apply; "提交" is
// disabled while the request runs. Accepted: a window "提交成功" whose "我知道了" returns to the
// previous screen; refused: the server's message, the form as it was.
class XQKolApplyViewController final : public XQViewController, public kit::TextViewDelegate {
public:
    static constexpr double kEdgeMargin = 15;
    static constexpr double kContentHeight = 740;
    static constexpr double kPanelHeight = 420;

    static std::shared_ptr<XQKolApplyViewController> init();

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& phoneLabel() const { return phoneLabel_; }
    const std::shared_ptr<kit::TextField>& phoneNumFiled() const { return phoneNumFiled_; }
    const std::shared_ptr<kit::Label>& skillLabel() const { return skillLabel_; }
    const std::shared_ptr<kit::TextView>& skillTextView() const { return skillTextView_; }
    const std::shared_ptr<kit::TextView>& experTextView() const { return experTextView_; }
    const std::shared_ptr<kit::Label>& experLabel() const { return experLabel_; }
    const std::shared_ptr<kit::View>& whiteBackView() const { return whiteBackView_; }
    const std::shared_ptr<kit::Label>& titleView() const { return titleView_; }
    std::shared_ptr<kit::Label> experPlaceHolder();
    std::shared_ptr<kit::Label> skillPlaceHolder();
    double edgeMargin() const { return edgeMargin_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    const std::shared_ptr<XQNavItemTool>& navTool() const { return navTool_; }
    bool isCommitting() const { return committing_; }

    void setupConstraints();
    void cancelInput();
    void commitTaped();

    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    XQKolApplyViewController() = default;
    void viewDidLoad() override;

private:
    void buildOutlets();
    void layoutForm();
    // The message of the first input that holds nothing but spaces and tabs; empty when all are filled.
    std::string firstMissingInput() const;
    void applyAnswered(bool answered, int32_t status, const std::string& msg);
    void setCommitting(bool committing);

    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::TextField> nameField_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> phoneLabel_;
    std::shared_ptr<kit::TextField> phoneNumFiled_;
    std::shared_ptr<kit::Label> skillLabel_;
    std::shared_ptr<kit::TextView> skillTextView_;
    std::shared_ptr<kit::TextView> experTextView_;
    std::shared_ptr<kit::Label> experLabel_;
    std::shared_ptr<kit::View> whiteBackView_;
    std::shared_ptr<kit::Label> titleView_;
    std::shared_ptr<kit::View> nameLine_, phoneLine_, skillLine_;
    std::shared_ptr<kit::Label> experPlaceHolder_;
    std::shared_ptr<kit::Label> skillPlaceHolder_;
    double edgeMargin_ = kEdgeMargin;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    std::shared_ptr<XQNavItemTool> navTool_;
    bool committing_ = false;
};
