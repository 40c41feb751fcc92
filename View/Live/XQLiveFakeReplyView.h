#pragma once

#include <memory>
#include <string>

#include "kit/ui/Button.h"

namespace kit {
class Label;
}

// The resting input bar of the live room's chats: a button drawn like a text field. It takes no
// text itself; its owner adds a touch-up-inside target that opens the real input bar. The box
// ends `rightOffset` points before the bar's right edge and takes no touches, so a tap anywhere on
// the bar reaches the bar.
class XQLiveFakeReplyView final : public kit::Button {
public:
    static std::shared_ptr<XQLiveFakeReplyView> initWithRightOffset(double rightOffset, std::string placeholder);

    const std::string& placeholder() const { return placeholder_; }
    // Shown in the box; the placeholder (in grey) while empty. Every assignment refreshes the label.
    const std::string& content() const { return content_; }
    void setContent(std::string content);

    const std::shared_ptr<kit::Button>& replyField() const { return replyField_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }

protected:
    friend class kit::Creation;
    XQLiveFakeReplyView(double rightOffset, std::string placeholder);
    void setup() override;

private:
    void setupViews();

    std::string placeholder_;
    std::string content_;
    double rightOffset_;
    std::shared_ptr<kit::Button> replyField_;
    std::shared_ptr<kit::Label> contentLabel_;
};
