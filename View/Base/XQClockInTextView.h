#pragma once

#include <memory>

#include "api/clockIn/ATClockInModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The bordered tile that sums up the clock-in a trend or post was published for, in one of two forms
// chosen when it is made: small (the clock-in's icon over "<num>天") or normal (the background
// picture behind ″title″, the large day count and "- 累计<usersTotal>天 -"). Its holder places and
// sizes it; it lays out its own contents.
class XQClockInTextView final : public kit::View {
public:
    static std::shared_ptr<XQClockInTextView> initWithSmall(bool small);

    // Fills from any record that carries a clock-in; a record without one leaves the tile as it is.
    template <class Record> void fillPosts(const Record& record) { fillClockIn(record.clockIn); }
    void fillClockIn(const ATClockInModel& clockIn);

    bool isSmall() const { return isSmall_; }
    double contentFontsize() const { return contentFontsize_; }
    double numFontsize() const { return numFontsize_; }
    // The parts of the tile's form (the other form's parts are never made).
    const std::shared_ptr<kit::ImageView>& iconImageView();
    const std::shared_ptr<kit::ImageView>& backView();
    const std::shared_ptr<kit::Label>& totalSmallLabel();
    const std::shared_ptr<kit::Label>& totalLabel();
    const std::shared_ptr<kit::Label>& constantLabel();
    const std::shared_ptr<kit::Label>& contentLabel();

protected:
    friend class kit::Creation;
    explicit XQClockInTextView(bool small);
    void setup() override;
    void layoutSubviews() override;

private:
    double contentFontsize_ = 12;
    double numFontsize_ = 10;
    bool isSmall_ = false;
    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::ImageView> backView_;
    std::shared_ptr<kit::Label> totalSmallLabel_;
    std::shared_ptr<kit::Label> totalLabel_;
    std::shared_ptr<kit::Label> constantLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
};
