#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "View/Base/XQNewsBaseCell.h"

// The news row with one large picture (article type 2), optionally topped by the logo and name of
// the article's first linked goods (a tap opens the goods page through the delegate), above a
// one-line title, the counters and the advertising tag.
class XQNews2TableViewCell final : public XQNewsBaseCell {
public:
    static constexpr double kLogoSize = 30;

    int64_t goodsId = 0;
    std::string title;

    // Whether the picture hangs from the logo row (else from the content's top).
    bool pictureBelowLogo() const { return pictureBelowLogo_; }

    void setupConstraints() override;
    void fillNews(const ATNewsModel& news) override;
    void fillNewsForHeight(const ATNewsModel& news) override { fillNews(news); }
    double measuredHeight() const override;
    void goodsDetail() override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    using XQNewsBaseCell::XQNewsBaseCell;

private:
    double pictureTop() const { return pictureBelowLogo_ ? 10 + kLogoSize + 10 : 10; }

    bool pictureBelowLogo_ = false;
};
