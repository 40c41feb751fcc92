/*
 * Keeps the picture strip of a composer in step with the array of attached pictures. A tap on a
 * delete badge goes to deleteImage, which drops the entry and calls layoutPictures, and that
 * throws the old thumbnails away and builds new ones from the array. The scroll view, content view
 * and add button are made on first use and then reused. Code that changes the picture array
 * directly has to call layoutPictures itself for the strip to follow.
 */
#include "Tools/Compose/KQPostWriteBaseViewController.h"

#include <algorithm>

#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "core/XQTheme.h"

namespace {} // namespace

void KQPostWriteBaseViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // Pictures put in before the view loads are dropped here, so they have to be added afterwards.
    picArray_.clear();
}

std::shared_ptr<kit::ScrollView> KQPostWriteBaseViewController::imagesContainerScrollView()
{
    if (!imagesContainerScrollView_) {
        imagesContainerScrollView_ = kit::ScrollView::create({});
        imagesContainerScrollView_->setBackgroundColor(XQTheme::barBackground);
        imagesContainerScrollView_->setScrollsToTop(false);
        // Taps on the strip stop here and reach nothing below.
        imagesContainerScrollView_->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer&) {}));
    }
    return imagesContainerScrollView_;
}

std::shared_ptr<kit::View> KQPostWriteBaseViewController::imageContentView()
{
    if (!imageContentView_) {
        imageContentView_ = kit::View::create({0, 0, kit::Screen::mainScreen().bounds().size.width, kStripHeight});
        imageContentView_->setBackgroundColor(XQTheme::barBackground);
    }
    return imageContentView_;
}

std::shared_ptr<kit::Button> KQPostWriteBaseViewController::addImageButton()
{
    if (!addImageButton_) {
        addImageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        addImageButton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        addImageButton_->addTarget(kit::weakAction(weak, &KQPostWriteBaseViewController::pickImags),
                                   kit::ControlEvents::touchUpInside);
    }
    return addImageButton_;
}

void KQPostWriteBaseViewController::pickImags()
{
    showPhotoLibraryPicker();
}

void KQPostWriteBaseViewController::deleteImage(kit::Button& badge)
{
    // The clamp keeps a negative tag from turning into a huge size_t. Tag -1 gives index 0 here,
    // and the test of the raw tag below still rejects it.
    auto index = static_cast<size_t>(std::max<int64_t>(0, badge.tag()));
    if (badge.tag() >= 0 && index < picArray_.size()) {
        picArray_.erase(picArray_.begin() + static_cast<std::ptrdiff_t>(index));
        if (tagImageModelArray_ && index < tagImageModelArray_->size())
            tagImageModelArray_->erase(tagImageModelArray_->begin() + static_cast<std::ptrdiff_t>(index));
    }
    layoutPictures();
}

void KQPostWriteBaseViewController::layoutPictures()
{
    auto content = imageContentView();
    // Works on a copy of the child list, because removeFromSuperview changes the real one.
    for (const auto& sub : std::vector<std::shared_ptr<kit::View>>(content->subviews()))
        if (sub->tag() != kKeepTag)
            sub->removeFromSuperview();
    const size_t n = picArray_.size();
    // Counts one slot more for the add tile: 2 pictures give 3 * 85 + 20 = 275, and 6 give 6 * 85
    // + 20 = 530 with no tile.
    const double stripWidth = static_cast<double>(n < kMaxPictures ? n + 1 : n) * kSlot + 20;
    imagesContainerScrollView()->setContentSize({stripWidth, kStripHeight});
    kit::Rect f = content->frame();
    content->setFrame(
        {f.origin.x, f.origin.y, std::max(stripWidth, kit::Screen::mainScreen().bounds().size.width), kStripHeight});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (size_t i = 0; i < n; ++i) {
        const double x = 10 + kSlot * static_cast<double>(i);
        auto thumb = kit::ImageView::create({x, 14, kThumbSide, kThumbSide});
        thumb->setImage(picArray_[i]);
        thumb->setContentMode(kit::ContentMode::scaleAspectFill);
        thumb->setClipsToBounds(true);
        content->addSubview(thumb);
        auto badge = kit::Button::buttonWithType(kit::Button::Type::custom);
        badge->setImage(kit::Image::named("icon_delete"), kit::ControlState::normal);
        badge->setTag(static_cast<int64_t>(i));
        // The badge sits 5 points inside the thumbnail's top right corner: for the first one, x =
        // 10 + 75 - 5 - 21 = 59 and y = 19.
        badge->setFrame({x + kThumbSide - 5 - 21, 14 + 5, 21, 21});
        // The badge's own action holds it weakly, or it would keep itself alive. Locking it during
        // the call keeps it alive while deleteImage rebuilds the strip it sits in.
        std::weak_ptr<kit::Button> weakBadge = badge;
        badge->addTarget(
            [weak, weakBadge] {
                auto self = std::dynamic_pointer_cast<KQPostWriteBaseViewController>(weak.lock());
                auto button = weakBadge.lock();
                if (self && button)
                    self->deleteImage(*button);
            },
            kit::ControlEvents::touchUpInside);
        content->addSubview(badge);
    }
    if (n < kMaxPictures) {
        addImageButton()->setFrame({10 + kSlot * static_cast<double>(n), 14, kThumbSide, kThumbSide});
        content->addSubview(addImageButton());
    }
}
