/*
 * Loads one picture and lays reusable tag labels over it. Both public update paths end in fill(),
 * which strips the old overlays, starts the load with the view's current size and then places the
 * tags. The view therefore needs its final frame and its `tag` before an update; a later resize
 * doesn't move the labels. Label taps come back through the delegate interface and are passed on
 * to the view's own delegate.
 */
#include "View/Base/XQSingleImageView.h"

#include <cmath>

#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"

std::shared_ptr<XQSingleImageView> XQSingleImageView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQSingleImageView>(frame);
}

XQSingleImageView::XQSingleImageView(const kit::Rect& frame) : kit::ImageView(frame) {}

void XQSingleImageView::setup()
{
    kit::ImageView::setup();
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
    // placeTags() relies on this mode when it works out which part of a square view a trend
    // picture covers.
    setContentMode(kit::ContentMode::scaleAspectFit);
}

const std::map<std::string, std::vector<std::shared_ptr<XQTagLabel>>>& XQSingleImageView::tagDict()
{
    // An empty map means the pool isn't built yet. The first call makes all 7 x 6 = 42 labels, and
    // later calls return the same ones.
    if (!tagDict_.empty())
        return tagDict_;
    auto self = kit::sharedFrom(this);
    for (int container = 0; container < kContainers; ++container) {
        std::vector<std::shared_ptr<XQTagLabel>> labels;
        for (int i = 0; i < kLabelsPerContainer; ++i) {
            auto label = XQTagLabel::initWithType(1);
            // The aliasing shared_ptr shares ownership with the view but points to its delegate
            // base. It is held weakly because the view owns the labels, and a strong pointer back
            // would form a cycle.
            label->setDelegate(std::weak_ptr<XQTagLabelDelegate>(std::shared_ptr<XQTagLabelDelegate>(self, this)));
            labels.push_back(label);
        }
        tagDict_[std::to_string(container)] = std::move(labels);
    }
    return tagDict_;
}

std::shared_ptr<XQTagLabel> XQSingleImageView::tagLabelWithIndex(int64_t index, int64_t containerIndex)
{
    const auto& pool = tagDict();
    auto it = pool.find(std::to_string(containerIndex));
    // Both indexes are checked, so an unknown container or a surplus tag gives null, which
    // placeTags() skips.
    if (it == pool.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
        return nullptr;
    return it->second[static_cast<size_t>(index)];
}

void XQSingleImageView::updateWithUrl(const std::string& url, const ATImageModel& imageModel, bool isPosts)
{
    if (isPosts)
        updatePostsWithUrl(url, imageModel);
    else
        updateTrendsWithUrl(url, imageModel);
}

void XQSingleImageView::updateTrendsWithUrl(const std::string& url, const ATImageModel& imageModel)
{
    fill(url, imageModel, false);
}

void XQSingleImageView::updatePostsWithUrl(const std::string& url, const ATImageModel& imageModel)
{
    fill(url, imageModel, true);
}

void XQSingleImageView::fill(const std::string& url, const ATImageModel& imageModel, bool isPosts)
{
    // Works on a copy, since removing a view changes the list of subviews. Every subview goes, not
    // just the tag labels, and a label's animation is stopped before it leaves.
    auto old = subviews();
    for (const auto& view : old) {
        if (auto label = std::dynamic_pointer_cast<XQTagLabel>(view))
            label->stopDotAnimation();
        view->removeFromSuperview();
    }
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    options.scaleSize = frame().size;
    options.placeHolderContentMode = isPosts ? 2 : 1;
    KQUtil::loadImage(kit::sharedFrom(this), url, options);
    placeTags(imageModel, isPosts);
}

void XQSingleImageView::placeTags(const ATImageModel& imageModel, bool isPosts)
{
    double viewWidth = std::trunc(bounds().size.width);
    double viewHeight = std::trunc(bounds().size.height);
    double ox = 0, oy = 0;
    double spaceWidth = viewWidth, spaceHeight = viewHeight;
    bool square = viewWidth == viewHeight;
    // Only a trend picture of unequal sides in a square view leaves empty bands. The zero checks
    // keep the divisions below valid; in all other cases the tags spread over the whole view.
    bool fitted = !isPosts && square && imageModel.width != imageModel.height && imageModel.width != 0 &&
                  imageModel.height != 0;
    if (fitted) {
        double w = imageModel.width, h = imageModel.height;
        // A 600 x 800 picture in a 300 view is shown 300 * 600 / 800 = 225 wide, with ox = 37.5. A
        // picture of 800 x 400 is shown 150 high, with oy = 75.
        if (h >= w) {
            double shown = viewWidth * w / h;
            ox = (viewWidth - shown) / 2;
            spaceWidth = std::trunc(shown);
            spaceHeight = viewWidth;
        } else {
            double shown = viewWidth * h / w;
            oy = (viewWidth - shown) / 2;
            spaceWidth = viewWidth;
            spaceHeight = std::trunc(shown);
        }
    }
    for (size_t j = 0; j < imageModel.tagList.size(); ++j) {
        auto label = tagLabelWithIndex(static_cast<int64_t>(j), tag());
        if (!label)
            continue;
        const ATTagModel& tagModel = imageModel.tagList[j];
        // The text comes before the rotation, so the label has its new width when the dot is
        // moved. fill() has detached the label, so any origin these calls leave is provisional;
        // just the size is used below.
        label->setText(tagModel.tagName);
        label->setTagModel(tagModel);
        label->tagLabelRotate(static_cast<uint32_t>(tagModel.direction));
        label->setClipsToBounds(false);
        kit::Rect f = label->frame();
        // With ox 37.5, a space 225 wide and tag x 0.5, the tagged spot is at 150. A label 56 wide
        // then starts at 160 for direction 0, or at 150 - 56 - 10 = 84 otherwise. Either way the
        // middle of the 20 wide dot falls on 150. The result isn't clamped to the view.
        double x = ox + spaceWidth * tagModel.x;
        x = tagModel.direction == 0 ? x + XQTagLabel::kDotGap : x - f.size.width - XQTagLabel::kDotGap;
        double y = oy + spaceHeight * tagModel.y - XQTagLabel::kDotGap;
        label->setFrame({x, y, f.size.width, f.size.height});
        addSubview(label);
        label->startDotAnimation();
    }
}

// placeTags() adds labels in list order, so walking the subviews gives tag order.
std::vector<std::shared_ptr<XQTagLabel>> XQSingleImageView::shownTagLabels() const
{
    std::vector<std::shared_ptr<XQTagLabel>> out;
    for (const auto& view : subviews()) {
        if (auto label = std::dynamic_pointer_cast<XQTagLabel>(view))
            out.push_back(label);
    }
    return out;
}

void XQSingleImageView::tagLabelTaped(XQTagLabel& label)
{
    if (auto owner = delegate_.lock())
        owner->singleImageViewTapedTagLabel(label);
}
