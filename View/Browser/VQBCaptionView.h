#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {
class Label;
}
class VQBPhoto;

// The caption strip under a browser picture: the photo's caption (a single space when it has
// none) in white, centred, at most 3 lines, over a gradient from clear to black.
class VQBCaptionView final : public kit::View {
public:
    static constexpr int kMaxLines = 3;

    static std::shared_ptr<VQBCaptionView> initWithPhoto(std::shared_ptr<VQBPhoto> photo);

    const std::shared_ptr<VQBPhoto>& photo() const { return photo_; }
    std::shared_ptr<kit::Label> label() const { return label_; }

    // Zero when the label has no text; else the width and the text's height (in the width - 20, at
    // most 3 lines) + 20.
    kit::Size sizeThatFits(kit::Size size) const override;

protected:
    friend class kit::Creation;
    VQBCaptionView() = default;
    void setup() override;

private:
    void setBackground();
    void setupCaption();

    std::shared_ptr<VQBPhoto> photo_;
    std::shared_ptr<kit::Label> label_;
};
