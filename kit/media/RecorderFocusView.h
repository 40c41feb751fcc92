#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {

class Recorder;

// The recorder kit's focus overlay: a view laid over the live picture. A tap sets the recorder's
// focus point to the tapped place (in the view's unit square) and shows the focus frame there,
// which shrinks into place and fades out after a second.
class RecorderFocusView final : public View {
public:
    static std::shared_ptr<RecorderFocusView> create(const Rect& frame = {});

    std::shared_ptr<Recorder> recorder() const { return recorder_.lock(); }
    void setRecorder(const std::shared_ptr<Recorder>& recorder) { recorder_ = recorder; }

    // Focuses on `point` (view coordinates) as a tap does.
    void focusAtPoint(Point point);
    // The frame shown around the focus point (hidden until the first tap and after it faded).
    const std::shared_ptr<View>& focusFrame() const { return focusFrame_; }

protected:
    friend class kit::Creation;
    explicit RecorderFocusView(const Rect& frame = {});
    void setup() override;

private:
    std::weak_ptr<Recorder> recorder_;
    std::shared_ptr<View> focusFrame_;
    uint64_t serial_ = 0; // the tap whose frame is on show; an older fade leaves a newer frame alone
};

} // namespace kit
