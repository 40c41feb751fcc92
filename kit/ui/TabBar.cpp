/*
 * Draws one button per tab item and reports taps, and holds the setters of the items themselves.
 * setItems rebuilds the button, image, title and badge views, which sit in four lists with the
 * same index as items_; refresh then copies each item's content and the selection into them, and
 * layoutSubviews places them. A changed item calls its onChange, which leads back to refresh. A
 * tap only calls onTap: the bar leaves its own selection alone until setSelectedIndex is called.
 */
#include "kit/ui/TabBar.h"

#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"

namespace kit {

std::shared_ptr<TabBarItem> TabBarItem::makeWithTitle(std::string title, std::shared_ptr<Image> image,
                                                      std::shared_ptr<Image> selectedImage)
{
    auto item = std::make_shared<TabBarItem>();
    item->title_ = std::move(title);
    item->image_ = std::move(image);
    item->selectedImage_ = std::move(selectedImage);
    return item;
}

// An unchanged title returns early and causes no redraw; the image and badge setters report every
// call.
void TabBarItem::setTitle(std::string title)
{
    if (title_ == title)
        return;
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image)
{
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> badge)
{
    badge_ = std::move(badge);
    changed();
}

TabBar::TabBar(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::fromWhite(0.97));
}

void TabBar::setup()
{
    View::setup();
    hairline_ = View::create({0, 0, bounds().width(), 0.5});
    hairline_->setBackgroundColor(Color::fromWhite(0, 0.3));
    hairline_->setAutoresizingMask(Autoresizing::flexibleWidth);
    addSubview(hairline_);
}

void TabBar::setBarTintColor(std::optional<Color> color)
{
    barTint_ = color;
    setBackgroundColor(color.value_or(Color::fromWhite(0.97)));
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const
{
    return selected_ < items_.size() ? items_[selected_] : nullptr;
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    items_ = std::move(items);
    rebuild();
}

// The index is not checked here: one past the items draws no item as selected and makes
// selectedItem return null.
void TabBar::setSelectedIndex(size_t index)
{
    selected_ = index;
    refresh();
}

void TabBar::rebuild()
{
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    images_.clear();
    titles_.clear();
    badges_.clear();
    // The closures below hold the bar weakly. The bar owns the buttons and their recognizers, so a
    // strong pointer would be a cycle, and an item may outlive the bar that shows it.
    std::weak_ptr<View> weak = weak_from_this();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = View::create();
        auto image = ImageView::create();
        image->setContentMode(ContentMode::center);
        auto title = Label::create();
        title->setFont(Font::systemFont(10));
        title->setTextAlignment(TextAlignment::center);
        auto badge = Label::create();
        badge->setFont(Font::systemFont(13));
        badge->setTextColor(Color::whiteColor());
        badge->setTextAlignment(TextAlignment::center);
        badge->setBackgroundColor(Color::fromRGB255(255, 59, 48));
        badge->setClipsToBounds(true);
        button->addSubview(image);
        button->addSubview(title);
        button->addSubview(badge);
        button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, i](GestureRecognizer&) {
            auto self = std::static_pointer_cast<TabBar>(weak.lock());
            if (self && self->onTap)
                self->onTap(i);
        }));
        addSubview(button);
        buttons_.push_back(button);
        images_.push_back(image);
        titles_.push_back(title);
        badges_.push_back(badge);
        // An item has one onChange slot, so it reports to the bar that was given it last.
        items_[i]->onChange = [weak] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock()))
                self->refresh();
        };
    }
    refresh();
}

void TabBar::refresh()
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        const bool selected = i == selected_;
        std::shared_ptr<Image> image = selected && item->selectedImage() ? item->selectedImage() : item->image();
        if (image && image->renderingMode() == ImageRenderingMode::automatic)
            image = image->withRenderingMode(ImageRenderingMode::alwaysTemplate);
        images_[i]->setImage(image);
        images_[i]->setTintColor(selected ? tintColor() : unselectedItemTintColor);
        titles_[i]->setText(item->title());
        titles_[i]->setTextColor(selected ? tintColor() : unselectedItemTintColor);
        // No value hides the badge, while an empty string still shows one, at its smallest width.
        badges_[i]->setHidden(!item->badgeValue());
        badges_[i]->setText(item->badgeValue().value_or(""));
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews()
{
    if (items_.empty())
        return;
    const double w = bounds().width() / double(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        buttons_[i]->setFrame({std::round(w * double(i)), 0, std::round(w), height});
        Size imageSize = images_[i]->image() ? images_[i]->image()->size() : Size{};
        const bool hasTitle = !items_[i]->title().empty();
        double imageY = hasTitle ? 4 : (height - imageSize.height) / 2;
        images_[i]->setFrame({(w - imageSize.width) / 2, imageY, imageSize.width, imageSize.height});
        titles_[i]->setFrame({0, height - 16, w, 12});
        Size badge = badges_[i]->intrinsicContentSize();
        // Five points of room on each side of the text, and never narrower than the badge is high:
        // text 20.3 wide gives 21 + 10 = 31, text 6 wide gives 18.
        double bw = std::max(18.0, std::ceil(badge.width) + 10);
        // The badge starts 6 points inside the image's right edge: in a button 80 wide with an
        // image of 26, x is 40 + 13 - 6 = 47.
        badges_[i]->setFrame({w / 2 + std::max(imageSize.width, 10.0) / 2 - 6, 2, bw, 18});
        badges_[i]->layer().setCornerRadius(9);
    }
}

} // namespace kit
