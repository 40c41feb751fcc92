#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {

// The thin bar under a navigation bar that follows a web page's loading progress; it fades out
// shortly after the page has loaded.
class WebViewProgressBar : public View {
public:
    static std::shared_ptr<WebViewProgressBar> create(const Rect& frame = {});

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    // The filled part, in the bar's coordinates.
    Rect barFrame() const { return {0, 0, bounds().size.width * progress_, bounds().size.height}; }
    Color progressColor = Color::fromRGB255(22, 126, 251);
    double fadeOutDelay = 0.1;

protected:
    friend class Creation;
    explicit WebViewProgressBar(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    double progress_ = 0;
    uint64_t generation_ = 0;
};

} // namespace kit
