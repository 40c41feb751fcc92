#pragma once

#include <memory>

#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
} // namespace kit

// The feedback form: up to 300 characters (UTF-16 units, a pair never split) sent with "发送" to
// /users/addFeedback; the server's message shows as a toast and a success empties the form.
class XQHelpViewController final : public XQViewController, public kit::TextViewDelegate {
public:
    static constexpr size_t kMaxLength = 300;
    static constexpr const char* kQQGroup = "530391853";
    static std::shared_ptr<XQHelpViewController> init();

    void textViewDidChange(kit::TextView& textView) override;
    void modifyNumLabel();
    void save();

    const std::shared_ptr<kit::TextView>& textView() const { return textView_; }
    const std::shared_ptr<kit::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<kit::Label>& numLabel() const { return numLabel_; }
    const std::shared_ptr<kit::Label>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<kit::Button>& saveButtom() const { return saveButtom_; }

protected:
    friend class kit::Creation;
    XQHelpViewController() = default;
    void viewDidLoad() override;

private:
    void setSendEnabled(bool enabled);
    void layoutCounter();

    std::shared_ptr<kit::TextView> textView_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::Label> placeholderLabel_, numLabel_, bottomLabel_;
    std::shared_ptr<kit::Button> saveButtom_;
};
