#pragma once

#include <memory>
#include <string>

#include "kit/ui/Button.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The title of a topic's page in the navigation bar: the topic's title on one line with the
// "19_expand" mark under it. The whole view is one button; its owner wires the tap.
class XQPostsTitleView final : public kit::Button {
public:
    static std::shared_ptr<XQPostsTitleView> initWithTitle(const std::string& title);

    void updateTitle(const std::string& title);

    std::shared_ptr<kit::Label> topTitleLabel();
    std::shared_ptr<kit::ImageView> expendImageView();

protected:
    friend class kit::Creation;
    explicit XQPostsTitleView(std::string title);
    void setup() override;

private:
    std::string initialTitle_;
    std::shared_ptr<kit::Label> topTitleLabel_;
    std::shared_ptr<kit::ImageView> expendImageView_;
};
