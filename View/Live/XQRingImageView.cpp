/*
 * Holds a picture inset evenly within the view and rounds the picture, not the view itself.
 */
#include "View/Live/XQRingImageView.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"

std::shared_ptr<XQRingImageView> XQRingImageView::create()
{
    return kit::create<XQRingImageView>();
}

void XQRingImageView::setup()
{
    kit::View::setup();
    innerImageView_ = kit::ImageView::create();
    innerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    addSubview(innerImageView_);
    kit::makeConstraints(innerImageView_,
                         [&](kit::ConstraintMaker& make) { make.edges().equalTo(shared_from_this()).inset(kInset); });
}

// For a view 45 points wide the picture is 40, so the radius is (45 - 5) / 2 = 20. Clipping makes
// the picture follow it.
void XQRingImageView::setCornerRadius(double radius, const kit::Color&)
{
    innerImageView_->setClipsToBounds(true);
    innerImageView_->layer().setCornerRadius((radius - 2 * kInset) / 2);
}
