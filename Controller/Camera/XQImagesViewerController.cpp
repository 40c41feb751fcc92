/*
 * Shows the picture at selectedIndex_ on a black view, and on the delete button hands that index
 * to the delegate and then pops itself.
 */
#include "Controller/Camera/XQImagesViewerController.h"

#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQImagesViewerController> XQImagesViewerController::initWithUIImages(
    std::vector<std::shared_ptr<kit::Image>> images, int64_t selectedIndex)
{
    return kit::create<XQImagesViewerController>(std::move(images), selectedIndex);
}

void XQImagesViewerController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::blackColor());
    imageView_ = kit::ImageView::create(view()->bounds());
    imageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    imageView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // An index outside the list, such as -1 or 3 for three pictures, leaves the image view empty
    // instead of reading past the vector.
    if (selectedIndex_ >= 0 && static_cast<size_t>(selectedIndex_) < images_.size())
        imageView_->setImage(images_[static_cast<size_t>(selectedIndex_)]);
    view()->addSubview(imageView_);
    // The button sits in this controller's own navigation item, so a strong capture would form a
    // cycle and keep the viewer alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(
        kit::BarButtonItem::makeWithImage(kit::Image::named("icon_rubbish"), kit::BarButtonItem::Style::plain, [weak] {
            if (auto self = std::static_pointer_cast<XQImagesViewerController>(weak.lock()))
                self->deleteCurrentPhoto();
        }));
}

void XQImagesViewerController::deleteCurrentPhoto()
{
    // Holds the viewer until the method ends, as the delegate call or the pop may drop the last
    // outside reference.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->removePhoto(selectedIndex_);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
