#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
class Image;
class ImageView;
} // namespace kit
struct ATTrendModel;
struct XQTagImageModel;

// One to six pictures of a trend as a mosaic across the whole screen width. The shape depends on the
// count and, for one picture, on whether the first is wider than tall:
//   1: one picture across the width (W x W·h/w when wide, else W x W, shown aspect fit)
//   2: two half cells; 3: a full-height half column and two stacked half cells; 4: two rows of two;
//   5: two half cells over three third cells; 6: a double cell, two third cells beside it, three
//   along the bottom.
// The height rule is pure arithmetic, so a list sizes rows without filling a view. The grid never
// sets its own frame. Image views are pooled (three at first, one more for each new index, never
// fewer); a fill with more than six pictures shows the first six. Main thread.
class XQTrendsImageSliceView : public kit::View {
public:
    static constexpr size_t kMaxPictures = 6;

    static std::shared_ptr<XQTrendsImageSliceView> init();

    // W, the width the layout spans: the main screen's width at construction.
    double containerWidth() const { return containerWidth_; }
    double interMargin() const { return interMargin_; }
    int64_t initialImageNum() const { return initialImageNum_; }
    // The pool: view i shows picture i and carries the tag i. Empty until the first fill or cover.
    const std::vector<std::shared_ptr<kit::ImageView>>& imageViewArray() const { return imageViewArray_; }
    // Frame i is the place of picture i; six zero rectangles until the first layout.
    const std::array<kit::Rect, kMaxPictures>& frameArray() const { return frameArray_; }

    // The height in points the grid needs for `total` pictures whose first is `firstImageSize`
    // (only the ratio matters), rounded up to a whole point; 0 for none or more than six.
    virtual double heightAccordingToTotal(size_t total, kit::Size firstImageSize) const;
    // Writes frames 0 to total-1 for a count of 1 to 6; any other count changes nothing.
    virtual void adjustFrameAccordingToTotal(size_t total, kit::Size firstImageSize);
    // Fills the grid with the trend's remote pictures, each requested at its frame's pixel size.
    virtual void updateImage(const ATTrendModel& trend);
    // Fills the grid with local pictures.
    virtual void updateImages(const std::vector<XQTagImageModel>& images);
    // The picture pool view 0 shows now (the placeholder while loading); a blank picture when none.
    virtual std::shared_ptr<kit::Image> coverImage();

    // The height rule for a grid `width` wide, for lists that measure rows before any grid exists.
    static double heightFor(size_t total, kit::Size firstImageSize, double width);

protected:
    friend class kit::Creation;
    XQTrendsImageSliceView();
    void setup() override;

private:
    void makePoolIfNeeded();
    std::shared_ptr<kit::ImageView> poolView(size_t index);
    // Empties the grid and lays out `count` (at most six) pictures; answers the count placed.
    size_t prepareFill(size_t count, kit::Size firstImageSize);

    double containerWidth_ = 0;
    double interMargin_ = 2;
    int64_t initialImageNum_ = 3;
    std::vector<std::shared_ptr<kit::ImageView>> imageViewArray_;
    std::array<kit::Rect, kMaxPictures> frameArray_{};
};
