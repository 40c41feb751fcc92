#pragma once

// A photo look run over FFmpeg frames through a libavfilter graph. Internal to kit/media.

#include <string>

#include "kit/media/FrameConvert.h"
#include "kit/media/PhotoLook.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace kit::media {

// Rebuilds its graph when the look or the input's size or format changes. One per thread.
class LookFilter final {
public:
    LookFilter() = default;
    ~LookFilter();
    LookFilter(const LookFilter&) = delete;
    LookFilter& operator=(const LookFilter&) = delete;

    // The frame with `look` applied, in `outFormat` at the same size; nullptr on failure. The empty
    // look gives nullptr too: callers use the frame as it is then.
    FramePtr apply(const AVFrame* frame, const PhotoLook& look, AVPixelFormat outFormat);

private:
    bool build(const AVFrame* frame, const PhotoLook& look, AVPixelFormat outFormat);
    void reset();

    // First: the graph and its frames go before FFmpeg and libavfilter are let go.
    kit::lazy::Hold ffmpeg_ = useFFmpeg();
    kit::lazy::Hold filters_ = useFilters();
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    PhotoLook look_;
    int width_ = 0;
    int height_ = 0;
    int format_ = -1;
    int outFormat_ = -1;
};

} // namespace kit::media
