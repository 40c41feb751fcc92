#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// One queued question in the pool strip: the asker's round avatar over the coin paid, on a light
// grey tile. Its tag is the question's solveQueueId, set once when the strip makes it.
class XQInteractionView final : public kit::View {
public:
    static std::shared_ptr<XQInteractionView> init();

    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::Label>& xqllarLabel() const { return xqllarLabel_; }

    // Loads the avatar (sized for 38 points; none loads nothing) and shows "<amount> Kiv币". The
    // tile shows no name.
    void fillModel(const std::string& icon, const std::string& userName, int64_t xqllar);

protected:
    friend class kit::Creation;
    XQInteractionView() = default;
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> xqllarLabel_;
};
