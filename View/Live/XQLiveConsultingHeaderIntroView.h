#pragma once

#include <memory>

#include "api/room/ATSolveModel.h"
#include "kit/ui/View.h"

namespace kit {
class Label;
}

// The consulting window's table header on the room's dark background: the question (15 pt, white,
// centred, at most two lines, 6 below the top) and "<asker> 正在向主播咨询..." (12 pt, light grey,
// 7 above the bottom), both 15 in from the sides.
class XQLiveConsultingHeaderIntroView final : public kit::View {
public:
    static std::shared_ptr<XQLiveConsultingHeaderIntroView> create(const kit::Rect& frame);

    void fillModel(const ATSolveModel& question);
    const std::shared_ptr<kit::Label>& questLabel();
    const std::shared_ptr<kit::Label>& nameLabel();

protected:
    friend class kit::Creation;
    XQLiveConsultingHeaderIntroView() = default;
    void setup() override;

private:
    std::shared_ptr<kit::Label> questLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
};
