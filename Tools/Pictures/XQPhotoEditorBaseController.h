#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/base/Create.h"

// The common base of the photo editor's three parts (top bar, content area, tool panel): the layout
// metrics, computed once from the main screen, and the editor's limits. Each part calls the editor
// only through the delegate it declares. Points unless noted.
class XQPhotoEditorBaseController : public std::enable_shared_from_this<XQPhotoEditorBaseController> {
public:
    virtual ~XQPhotoEditorBaseController() = default;

    static constexpr size_t kMaximumPictures = 6; // pictures an editor holds
    static constexpr size_t kMaximumTags = 6;     // tags a picture carries

    float miniWidth = 0;  // thumbnail side: (width - 105) / 6
    float minHeight = 0;  // same as miniWidth
    float miniMargin = 5; // gap between thumbnails
    float margin = 0;     // the editing square's margin (10)
    float width = 0;      // side of the square editing area
    float height = 0;     // equal to width
    float contentViewHeight = 0;
    float topViewHeight = 0;
    float bottomViewHeight = 0;
    float toolbarHeight = 44;
    float topImageOriginY = 0; // y of the thumbnails inside the row
    float topLeftMargin = 44;  // x of the first thumbnail

    // x of thumbnail slot `index` (0-based) in the row.
    double slotX(int64_t index) const { return topLeftMargin + double(index) * (miniWidth + miniMargin); }

protected:
    friend class kit::Creation;
    XQPhotoEditorBaseController() { commonInit(); }
    void commonInit();
};
