#pragma once

#include <memory>
#include <string>

#include "api/trend/ATTrendModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// One record of the marquee: the member's avatar (35 points), name and detail line.
class XQMarqueeView final : public kit::View {
public:
    static std::shared_ptr<XQMarqueeView> initWithFrame(const kit::Rect& frame);

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& subTitleLabel() const { return subTitleLabel_; }

    virtual void fill(const std::string& avatarUrl, const std::string& title, const std::string& subTitle);

protected:
    friend class kit::Creation;
    explicit XQMarqueeView(const kit::Rect& frame) : kit::View(frame) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subTitleLabel_;
    std::string shownUrl_;
};

// The "记录" row of a clock-in's main page: one newest record at a time, the next sliding up from
// below over 0.5 s while the shown one leaves at the top. It keeps no list and no timer; its owner
// hands it a record to show (`fill`) or to slide in (`scrollTo`). 50 points high, clipped.
class XQMarqueeCell : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kSlideDuration = 0.5;

    static std::shared_ptr<XQMarqueeCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<XQMarqueeView>& marqueeView() const { return marqueeView_; }
    const std::shared_ptr<XQMarqueeView>& marqueeBottomView() const { return marqueeBottomView_; }
    const std::shared_ptr<kit::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<kit::View>& topLine() const { return topLine_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

    // Shows the record at once.
    virtual void fill(const ATTrendModel& record);
    // Slides the record in from below.
    virtual void scrollTo(const ATTrendModel& record);
    bool isSliding() const { return sliding_; }

    // The detail line of a record: time, " 坚持[", the clock-in's title, "] ", its days, "天".
    static std::string detailText(const ATTrendModel& record);

protected:
    friend class kit::Creation;
    XQMarqueeCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    virtual void setupUI();
    void layoutSubviews() override;

private:
    static void fillView(XQMarqueeView& view, const ATTrendModel& record);

    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<XQMarqueeView> marqueeView_;
    std::shared_ptr<XQMarqueeView> marqueeBottomView_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::View> topLine_;
    std::shared_ptr<kit::View> line_;
    // The tops of the two record views in the content view (0 and 50 at rest).
    double marqueeTop_ = 0;
    double bottomTop_ = kRowHeight;
    bool sliding_ = false;
};
