#pragma once

#include <memory>
#include <string>

#include "api/trend/ATTrendModel.h"
#include "kit/ui/CollectionViewCell.h"

namespace kit {
class ImageView;
}
class XQClockInTextView;
class XQFooterView;

// One square of a member's trend grid: a short video's cover, a photo trend's first picture, or the
// summary text of a clock-in without pictures.
class XQMyTrendsCollectionView final : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQMyTrendsCollectionView";
    static std::shared_ptr<XQMyTrendsCollectionView> create(const kit::Rect& frame);

    void fillModel(const ATTrendModel& trend);

    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<XQClockInTextView>& clockInView() const { return clockInView_; }

protected:
    friend class kit::Creation;
    explicit XQMyTrendsCollectionView(const kit::Rect& frame);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<XQClockInTextView> clockInView_;
};

// The single cell of the member page's last section: the loading view shown while a next page
// loads.
class XQMyInfoCollectionFooter final : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQMyInfoCollectionFooter";
    static std::shared_ptr<XQMyInfoCollectionFooter> create(const kit::Rect& frame);

    const std::shared_ptr<XQFooterView>& footerView() const { return footerView_; }

protected:
    friend class kit::Creation;
    explicit XQMyInfoCollectionFooter(const kit::Rect& frame);
    void setup() override;

private:
    std::shared_ptr<XQFooterView> footerView_;
};
