#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The three steps of creating a topic.
enum class XQCreateForumStep { create, post, review };

// The three-step strip of topic creation ("创建", "发帖", "审核"), 250 x 40: grey discs on a grey
// line with grey captions; the marked step turns teal with the line halves that touch it, and the
// steps before it show a tick instead of their disc. Marked once by its screen.
class XQCreateForumStepView final : public kit::View {
public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 40;

    static std::shared_ptr<XQCreateForumStepView> init();

    void setStep(XQCreateForumStep step);
    XQCreateForumStep step() const { return step_; }

    const std::shared_ptr<kit::Label>& firLabel() const { return firLabel_; }
    const std::shared_ptr<kit::Label>& sndLabel() const { return sndLabel_; }
    const std::shared_ptr<kit::Label>& trdLabel() const { return trdLabel_; }
    const std::shared_ptr<kit::View>& firDot() const { return firDot_; }
    const std::shared_ptr<kit::View>& sndDot() const { return sndDot_; }
    const std::shared_ptr<kit::View>& trdDot() const { return trdDot_; }
    const std::shared_ptr<kit::ImageView>& firFlag() const { return firFlag_; }
    const std::shared_ptr<kit::ImageView>& sndFlag() const { return sndFlag_; }
    const std::shared_ptr<kit::ImageView>& trdFlag() const { return trdFlag_; }
    const std::shared_ptr<kit::View>& firLine() const { return firLine_; }
    const std::shared_ptr<kit::View>& sndLeftLine() const { return sndLeftLine_; }
    const std::shared_ptr<kit::View>& sndRightLine() const { return sndRightLine_; }
    const std::shared_ptr<kit::View>& trdLine() const { return trdLine_; }

protected:
    friend class kit::Creation;
    XQCreateForumStepView();
    void setup() override;

private:
    XQCreateForumStep step_ = XQCreateForumStep::create;
    std::shared_ptr<kit::Label> firLabel_, sndLabel_, trdLabel_;
    std::shared_ptr<kit::View> firDot_, sndDot_, trdDot_;
    std::shared_ptr<kit::ImageView> firFlag_, sndFlag_, trdFlag_;
    std::shared_ptr<kit::View> firLine_, sndLeftLine_, sndRightLine_, trdLine_;
};
