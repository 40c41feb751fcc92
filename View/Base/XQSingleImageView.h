#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQTagLabel.h"
#include "api/trend/ATImageModel.h"
#include "kit/ui/ImageView.h"

class XQSingleImageView;

// Told about a tapped tag label of the picture; optional.
class XQSingleImageViewDelegate {
public:
    virtual ~XQSingleImageViewDelegate() = default;
    virtual void singleImageViewTapedTagLabel(XQTagLabel& label) { (void)label; }
};

// One picture with its tag labels laid over it at each tag's fractional position. The view's own
// `tag` is its container index: it takes its labels from the pool under that key, so a picture shows
// at most kLabelsPerContainer tags and a view whose tag is above 6 shows none. Trend pictures in a
// square view are fitted (aspect fit), and their tags are placed on the area the picture covers.
class XQSingleImageView final : public kit::ImageView, public XQTagLabelDelegate {
public:
    static constexpr int kContainers = 7;
    static constexpr int kLabelsPerContainer = 6;

    static std::shared_ptr<XQSingleImageView> initWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQSingleImageViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQSingleImageViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The pool of tag labels, keys "0" to "6", made on first use.
    const std::map<std::string, std::vector<std::shared_ptr<XQTagLabel>>>& tagDict();
    // The label `index` of container `containerIndex`; none past the container's labels.
    std::shared_ptr<XQTagLabel> tagLabelWithIndex(int64_t index, int64_t containerIndex);

    // isPosts: the post look (placeholder filled, tags over the whole view); else the trend look.
    void updateWithUrl(const std::string& url, const ATImageModel& imageModel, bool isPosts);
    void updateTrendsWithUrl(const std::string& url, const ATImageModel& imageModel);
    void updatePostsWithUrl(const std::string& url, const ATImageModel& imageModel);

    // The labels shown now, in tag order.
    std::vector<std::shared_ptr<XQTagLabel>> shownTagLabels() const;

    // XQTagLabelDelegate
    void tagLabelTaped(XQTagLabel& label) override;

protected:
    friend class kit::Creation;
    explicit XQSingleImageView(const kit::Rect& frame);
    void setup() override;

private:
    void fill(const std::string& url, const ATImageModel& imageModel, bool isPosts);
    void placeTags(const ATImageModel& imageModel, bool isPosts);

    std::weak_ptr<XQSingleImageViewDelegate> delegate_;
    std::map<std::string, std::vector<std::shared_ptr<XQTagLabel>>> tagDict_;
};
