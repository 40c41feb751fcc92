#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/Trends/XQTrendsImageView.h"
#include "kit/ui/View.h"

namespace kit {
class Image;
}
struct ATTagModel;
struct ATTrendModel;
class XQTrendsImageSliceView;
class XQVideoPlayerView;

// The style of a trend cell's media area: 0 picture in a list, 1 picture on the detail page, 2 video
// in a list, 3 video on the detail page.
using XQTrendsCellType = uint64_t;

class XQTrendsCellMidViewDelegate {
public:
    virtual ~XQTrendsCellMidViewDelegate() = default;
    virtual void trendsCellMidViewTagsTaped(const ATTagModel& tag) = 0;
};

// The media area of a trend cell: exactly one content view by style, made when first needed:
//   0 the picture slice grid (screen width), 1 the big-picture pager with thumbnails and tags
//   (screen width - 20, 10 from each side), 2 the short-video player for the trends home, 3 the
//   short-video player (screen width).
// The content view sits `margin` from the left, `width` wide and contentHeight() high; it is
// square until updateHeight sizes it for a trend. The area draws no tags itself. Main thread.
class XQTrendsCellMidView final : public kit::View, public XQTrendsImageViewDelegate {
public:
    static std::shared_ptr<XQTrendsCellMidView> initWithStyle(XQTrendsCellType style);

    XQTrendsCellType type() const { return type_; }
    const std::shared_ptr<ATTrendModel>& model() const { return model_; }
    // The content width in points and its left margin.
    double width() const { return width_; }
    double margin() const { return margin_; }
    // The content view's height after the last updateHeight (the width before any).
    double contentHeight() const { return contentHeight_; }

    std::weak_ptr<XQTrendsCellMidViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsCellMidViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The content views, each made on first use (only the style's one is installed).
    const std::shared_ptr<XQTrendsImageView>& imageDetailView();
    void setImageDetailView(std::shared_ptr<XQTrendsImageView> view) { imageDetailView_ = std::move(view); }
    const std::shared_ptr<XQTrendsImageSliceView>& imageSliceView();
    const std::shared_ptr<XQVideoPlayerView>& videoPlayerView();

    // Stores the trend and hands it to the content view. A video trend without an address leaves
    // the player as it was.
    void updateUrl(const std::shared_ptr<ATTrendModel>& trend);
    // Sizes the content view for the trend (videos stay square).
    void updateHeight(const ATTrendModel& trend);
    // The height updateHeight gives a trend in `style` with content `width` wide, without a view.
    static double heightFor(const ATTrendModel& trend, XQTrendsCellType style, double width);
    // The content width of a style on the current screen.
    static double widthFor(XQTrendsCellType style);
    // Returns the player to its cover (styles 2 and 3).
    void endDisplay();
    std::shared_ptr<kit::Image> coverImage();
    // The loaded big pictures with their tags drawn in (asks the pager, making it when needed).
    std::vector<std::shared_ptr<kit::Image>> sharedImageArray();

    // XQTrendsImageViewDelegate
    void tagsTaped(const ATTagModel& tag) override;

protected:
    friend class kit::Creation;
    explicit XQTrendsCellMidView(XQTrendsCellType style);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> contentView() const;

    XQTrendsCellType type_ = 0;
    std::shared_ptr<ATTrendModel> model_;
    double width_ = 0;
    double margin_ = 0;
    double contentHeight_ = 0;
    std::weak_ptr<XQTrendsCellMidViewDelegate> delegate_;
    std::shared_ptr<XQTrendsImageView> imageDetailView_;
    std::shared_ptr<XQTrendsImageSliceView> imageSliceView_;
    std::shared_ptr<XQVideoPlayerView> videoPlayerView_;
};
