#pragma once

#include <memory>
#include <string>

#include "View/Base/XQNewsBaseCell.h"

// The news row with three thumbnails side by side (article type 0's sibling, type 1) above a
// one-line title and the counters.
class XQNews1TableViewCell final : public XQNewsBaseCell {
public:
    const std::shared_ptr<kit::ImageView>& focusImageView1() const { return focusImageView1_; }
    const std::shared_ptr<kit::ImageView>& focusImageView2() const { return focusImageView2_; }

    void setupConstraints() override;
    void fillNews(const ATNewsModel& news) override;
    void fillNewsForHeight(const ATNewsModel& news) override;
    double measuredHeight() const override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    using XQNewsBaseCell::XQNewsBaseCell;

private:
    std::shared_ptr<kit::ImageView> focusImageView1_;
    std::shared_ptr<kit::ImageView> focusImageView2_;
};
