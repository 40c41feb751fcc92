/*
 * Shows a picture that a camera cover can hide. forgroundView() builds the cover once,
 * setUpCamera() attaches it and setImage() detaches it without destroying it, so whether the cover
 * has a superview is the state that tells the two modes apart.
 */
#include "View/Editor/XQAlbumImageView.h"

#include "core/XQTheme.h"

std::shared_ptr<XQAlbumImageView> XQAlbumImageView::initWithImage(kit::ImagePtr image)
{
    kit::Rect frame;
    // The size is read before the image is moved away below; a null image leaves the frame at its
    // default.
    if (image)
        frame.size = image->size();
    auto view = kit::create<XQAlbumImageView>(frame);
    view->kit::ImageView::setImage(std::move(image));
    return view;
}

std::shared_ptr<XQAlbumImageView> XQAlbumImageView::create(const kit::Rect& frame)
{
    return kit::create<XQAlbumImageView>(frame);
}

void XQAlbumImageView::setImage(kit::ImagePtr image)
{
    kit::ImageView::setImage(std::move(image));
    if (forgroundView_)
        forgroundView_->removeFromSuperview();
}

std::shared_ptr<kit::View> XQAlbumImageView::forgroundView()
{
    if (!forgroundView_) {
        forgroundView_ = kit::View::create(bounds());
        forgroundView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        forgroundView_->setBackgroundColor(XQTheme::red);
        forgroundView_->setTintColor(XQTheme::red);
        auto camera = kit::ImageView::createWithImage(kit::Image::named("trends_camera_big"));
        camera->setCenter({bounds().size.width / 2, bounds().size.height / 2});
        camera->setAutoresizingMask(kit::Autoresizing::flexibleLeftMargin | kit::Autoresizing::flexibleRightMargin |
                                    kit::Autoresizing::flexibleTopMargin | kit::Autoresizing::flexibleBottomMargin);
        forgroundView_->addSubview(camera);
    }
    return forgroundView_;
}

void XQAlbumImageView::setUpCamera()
{
    auto cover = forgroundView();
    // A detached cover does not follow the tile's size, so its frame is set afresh before it goes
    // back on.
    cover->setFrame(bounds());
    addSubview(cover);
    bringSubviewToFront(cover);
}

void XQAlbumImageView::addCamerView()
{
    // Reorders a cover that exists already and builds none.
    if (forgroundView_)
        bringSubviewToFront(forgroundView_);
}
