#pragma once

#include <memory>
#include <string>

#include "View/Base/XQNewsBaseCell.h"

// The news row with one thumbnail (article type 0): the picture on the left, the title (two
// lines at most) beside it and the counters level with the picture's bottom. Its height does not
// depend on the article: newsNormalHeight + 23.
class XQNewsTableViewCell : public XQNewsBaseCell {
public:
    static std::shared_ptr<XQNewsTableViewCell> initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier);
    // The goods layout: the time at the bottom right in place of the counters.
    static std::shared_ptr<XQNewsTableViewCell> initWithGoodsReuseId(std::string reuseIdentifier);

    // The height of a row of this design (any article, any width).
    static double rowHeight(const ATNewsModel& news, double width);

    void fillNews(const ATNewsModel& news) override;
    void fillNewsForHeight(const ATNewsModel& news) override { XQNewsBaseCell::fillNews(news); }
    double measuredHeight() const override { return height + 23; }
    void setupConstraintsForGoods();
    bool isGoodsLayout() const { return goodsLayout_; }

    // The time label, kept for the identify tips list.
    const std::shared_ptr<kit::Label>& timeLabel() const { return fromTime_; }
    const std::shared_ptr<kit::ImageView>& pictureView() const { return focusImageView_; }

    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQNewsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

    bool goodsLayout_ = false;
};
