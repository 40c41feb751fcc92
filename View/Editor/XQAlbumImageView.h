#pragma once

#include <memory>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"

// A picture tile of the album grid; it can show a camera cover instead of a picture.
class XQAlbumImageView final : public kit::ImageView {
public:
    static std::shared_ptr<XQAlbumImageView> initWithImage(kit::ImagePtr image);
    static std::shared_ptr<XQAlbumImageView> create(const kit::Rect& frame);

    // Shows the picture and takes the camera cover away.
    void setImage(kit::ImagePtr image);
    // Lays the camera cover over the whole tile.
    void setUpCamera();
    void addCamerView();
    // The camera cover (red with the camera picture centred), made on first use.
    std::shared_ptr<kit::View> forgroundView();
    bool showsCamera() const { return forgroundView_ && forgroundView_->superview() != nullptr; }

protected:
    friend class kit::Creation;
    explicit XQAlbumImageView(const kit::Rect& frame) : kit::ImageView(frame) {}

private:
    std::shared_ptr<kit::View> forgroundView_;
};
