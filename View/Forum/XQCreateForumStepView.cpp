#include "View/Forum/XQCreateForumStepView.h"

#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr double kStepDot = 10;
}

std::shared_ptr<XQCreateForumStepView> XQCreateForumStepView::init()
{
    return kit::create<XQCreateForumStepView>();
}

XQCreateForumStepView::XQCreateForumStepView() : kit::View(kit::Rect{0, 0, kWidth, kHeight}) {}

void XQCreateForumStepView::setup()
{
    kit::View::setup();
    const char* captions[] = {"创建", "发帖", "审核"};
    const double slot = kWidth / 3;
    auto rail = kit::View::create({slot / 2, kStepDot / 2 - 0.5, slot * 2, 1});
    rail->setBackgroundColor(XQTheme::line);
    addSubview(rail);
    for (size_t i = 0; i < 3; ++i) {
        const double centre = slot * (double(i) + 0.5);
        auto dot = kit::View::create({centre - kStepDot / 2, 0, kStepDot, kStepDot});
        dot->layer().setCornerRadius(kStepDot / 2);
        addSubview(dot);
        dots_.push_back(dot);
        auto label = kit::Label::create({centre - slot / 2, kStepDot + 6, slot, kHeight - kStepDot - 6});
        label->setText(captions[i]);
        label->setFont(XQTheme::fontRegular(12));
        label->setTextAlignment(kit::TextAlignment::center);
        addSubview(label);
        labels_.push_back(label);
    }
    setStep(XQCreateForumStep::first);
}

void XQCreateForumStepView::setStep(XQCreateForumStep step)
{
    step_ = step;
    for (size_t i = 0; i < labels_.size(); ++i) {
        const bool current = i == size_t(step);
        labels_[i]->setTextColor(current ? XQTheme::theme : XQTheme::lightGrayText);
        dots_[i]->setBackgroundColor(current ? XQTheme::theme : XQTheme::line);
    }
}
