#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The small calendar badge of a release row: a background picture with the release's month on
// top ("3月"), its day large in the middle and its week day below, all three texts as the server
// sends them (only the month is read as a number).
class XQCalendarView final : public kit::View {
public:
    static std::shared_ptr<XQCalendarView> init();

    const std::shared_ptr<kit::ImageView>& bgImageView() const { return bgImageView_; }
    const std::shared_ptr<kit::Label>& monthLabel() const { return monthLabel_; }
    const std::shared_ptr<kit::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<kit::Label>& weekLabel() const { return weekLabel_; }

    // A month text that is not a whole number (optional sign, digits only) empties the month line.
    void update(const std::string& month, const std::string& day, const std::string& week);
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQCalendarView() = default;
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> bgImageView_;
    std::shared_ptr<kit::Label> monthLabel_;
    std::shared_ptr<kit::Label> dayLabel_;
    std::shared_ptr<kit::Label> weekLabel_;
};
