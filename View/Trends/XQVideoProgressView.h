#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/ui/Slider.h"

namespace kit {
class ImageView;
}

// One segment of the recording bar: the fraction at which it began and its start notch.
class XQProgressSection final {
public:
    XQProgressSection(double progress, std::shared_ptr<kit::View> view)
        : progress(progress), sectionView(std::move(view))
    {}
    double progress = 0;
    std::shared_ptr<kit::View> sectionView;
};

// The thin bar under the recorder's camera square: it fills toward the 30-second maximum, marks
// the 3-second minimum, notches each further segment's start, shows a head image at its end while
// recording, and deletes the last segment in two steps (the first paints it red, the second
// removes it). One section per press of the record button.
class XQVideoProgressView final : public kit::ProgressView {
public:
    // The tag of the red selection of the last segment.
    static constexpr int64_t kSelectionTag = 101;

    static std::shared_ptr<XQVideoProgressView> init();

    const std::vector<std::shared_ptr<XQProgressSection>>& sectionArray() const { return sectionArray_; }
    std::shared_ptr<kit::View> dotView() const { return dotView_; }
    std::shared_ptr<kit::ImageView> headView() const { return headView_; }
    std::shared_ptr<kit::View> selectionView() const;

    void setProgress(double progress, bool animated = false);
    void hideHeadView(bool hide);
    void signSubsection();
    // The first request selects the last segment (none, 0); the second removes it (the section,
    // its index). With no section: (none, 0).
    std::pair<std::shared_ptr<XQProgressSection>, int64_t> deleteSubsection();
    void reset();

protected:
    friend class kit::Creation;
    XQVideoProgressView() : kit::ProgressView(kit::Rect{}) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<XQProgressSection>> sectionArray_;
    std::shared_ptr<kit::View> dotView_;
    std::shared_ptr<kit::ImageView> headView_;
};
