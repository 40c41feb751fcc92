#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQSingleImageView.h"
#include "api/trend/ATTrendModel.h"
#include "kit/base/ClassRegistry.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace kit {
class GestureRecognizer;
class Image;
class ImageView;
} // namespace kit

// Told about a tapped tag; imageViewTaped is never sent by the pager.
class XQTrendsImageViewDelegate {
public:
    virtual ~XQTrendsImageViewDelegate() = default;
    virtual void tagsTaped(const ATTagModel& tag) = 0;
    virtual void imageViewTaped() {}
};

// The picture pager of a trend's detail: one full-width page per picture (at most kMaxPictures),
// a row of thumbnails under the pages with a red frame on the current one, every picture's tags as
// tag labels, a tap on a picture opening the full-screen photo browser. It reads and writes the
// trend's `selectedIndex`, so a detail page and its neighbours reopen on the same picture; it holds
// the trend weakly (the owner's list owns it).
class XQTrendsImageView final : public kit::View, public kit::ScrollViewDelegate, public XQSingleImageViewDelegate {
public:
    static constexpr int kMaxPictures = 6;
    static constexpr double kThumbnailMargin = 5;

    static std::shared_ptr<XQTrendsImageView> init();

    // W and H: the page size (the detail picture metrics, read at creation); s the thumbnail side.
    double imageWidth() const { return imageWidth_; }
    double imageHeight() const { return imageHeight_; }
    double thumbnailSide() const { return thumbnailSide_; }

    std::weak_ptr<XQTrendsImageViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }
    std::map<std::string, kit::Object>& tagDict() { return tagDict_; }
    const std::vector<std::string>& urlArray() const { return urlArray_; }

    std::shared_ptr<kit::ScrollView> contentScrollView();
    const std::vector<std::shared_ptr<kit::ImageView>>& smallImageArray();
    const std::vector<std::shared_ptr<XQSingleImageView>>& bigImageArray();
    std::shared_ptr<kit::View> focusView();

    // Shows the first kMaxPictures of `urls` with the trend's picture models.
    void updateImageUrlArray(const std::vector<std::string>& urls, const std::shared_ptr<ATTrendModel>& trendsModel);

    std::shared_ptr<kit::Image> coverImage() const;
    // The pictures loaded so far with their tags drawn in (for share pictures).
    std::vector<std::shared_ptr<kit::Image>> getBigTagImageArray();
    std::shared_ptr<XQSingleImageView> currentImageView();

    void imagesViewsTaped(kit::GestureRecognizer& gesture);
    void smallImageTaped(kit::GestureRecognizer& gesture);

    static std::vector<std::string> filterUrlArray(const std::vector<std::string>& urls);
    static std::vector<std::string> filterOriginUrlArray(const std::vector<ATImageModel>& models);

    // Tag labels of the current page take touches even though they lie over the scrolling pages.
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    // XQSingleImageViewDelegate
    void singleImageViewTapedTagLabel(XQTagLabel& label) override;

protected:
    friend class kit::Creation;
    XQTrendsImageView();
    void setup() override;

private:
    std::shared_ptr<XQTrendsImageView> self();

    double imageWidth_ = 0;
    double imageHeight_ = 0;
    double thumbnailSide_ = 0;
    int64_t page_ = 0;
    bool tapped_ = false;
    uint64_t type_ = 0;
    std::weak_ptr<ATTrendModel> trendsModel_;
    std::weak_ptr<XQTrendsImageViewDelegate> delegate_;
    std::vector<std::string> urlArray_;
    std::shared_ptr<kit::ScrollView> contentScrollView_;
    std::vector<std::shared_ptr<kit::ImageView>> smallImageArray_;
    std::vector<std::shared_ptr<XQSingleImageView>> bigImageArray_;
    std::map<std::string, kit::Object> tagDict_;
    std::shared_ptr<kit::View> focusView_;
};
