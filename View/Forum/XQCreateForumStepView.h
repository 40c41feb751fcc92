#pragma once

#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
class Label;
}

enum class XQCreateForumStep { first = 0, second = 1, third = 2 };

// The 250 × 40 indicator of the three steps of creating a topic, "创建", "发帖" and "审核": a dot and a
// caption per step on a thin line, the current step in the theme colour, the others grey.
class XQCreateForumStepView final : public kit::View {
public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 40;

    static std::shared_ptr<XQCreateForumStepView> init();

    XQCreateForumStep step() const { return step_; }
    void setStep(XQCreateForumStep step);
    const std::vector<std::shared_ptr<kit::Label>>& stepLabels() const { return labels_; }
    const std::vector<std::shared_ptr<kit::View>>& stepDots() const { return dots_; }

    kit::Size intrinsicContentSize() const override { return {kWidth, kHeight}; }

protected:
    friend class kit::Creation;
    XQCreateForumStepView();
    void setup() override;

private:
    XQCreateForumStep step_ = XQCreateForumStep::first;
    std::vector<std::shared_ptr<kit::Label>> labels_;
    std::vector<std::shared_ptr<kit::View>> dots_;
};
