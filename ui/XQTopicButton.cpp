/*
 * Builds topic chips and restyles them when their owner toggles them. Each maker creates a chip,
 * styles it and ends by adding a hidden corner mark; a text chip also keeps its colour text, while
 * an image chip starts one load per state and gets each picture when it arrives. A toggle flips
 * the selected state, then shows or hides the mark and recolours the border, parsing the kept
 * colour text again on deselection.
 */
#include "core/XQTheme.h"
#include "ui/XQTopicButton.h"

#include <cctype>
#include <string>

#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kTopicSelectedColor = XQTheme::theme;
constexpr kit::Color kTopicBorderColor = XQTheme::lightGrayText;
constexpr kit::Color kTopicTitleColor = XQTheme::blueGray;

} // namespace

kit::Color XQTopicButton::colorWithHexString(const std::string& text)
{
    std::string hex = kit::uppercased(kit::trim(text));
    // Short forms are not expanded: "#fff" has four characters, keeps its "#" and ends as white;
    // "#12ab3" loses the "#" but is left with five digits, so it is white too.
    if (hex.size() >= 6 && hex.front() == '#')
        hex.erase(0, 1);
    if (hex.size() != 6)
        return kit::Color::whiteColor();
    // Checking each character first keeps std::stoul from throwing on "GG0000" or stopping early
    // in "12ZZ00". Six digits give at most 0xFFFFFF, which fits uint32_t.
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return kit::Color::whiteColor();
    }
    return kit::Color::fromHex(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
}

XQTopicButton::XQTopicButton() : kit::Button(kit::Rect{}, kit::Button::Type::custom) {}

std::shared_ptr<XQTopicButton> XQTopicButton::makeWithString(const std::string& title,
                                                             const std::optional<std::string>& textColor)
{
    auto chip = kit::create<XQTopicButton>();
    chip->setTitle(title, kit::ControlState::normal);
    chip->titleLabel()->setFont(kit::Font::systemFont(11));
    chip->layer().setMasksToBounds(true);
    chip->layer().setCornerRadius(1.5);
    chip->layer().setBorderWidth(1);
    chip->setTitleEdgeInsets({0, 10, 0, 10});
    // An empty text counts as no colour, so color_ stays unset.
    if (textColor && !textColor->empty()) {
        chip->color_ = textColor;
        kit::Color color = colorWithHexString(*textColor);
        chip->layer().setBorderColor(color);
        chip->setTitleColor(color, kit::ControlState::normal);
    } else {
        chip->layer().setBorderColor(kTopicBorderColor);
        chip->setTitleColor(kTopicTitleColor, kit::ControlState::normal);
    }
    chip->setTitleColor(kTopicSelectedColor, kit::ControlState::selected);
    chip->addCorner();
    return chip;
}

std::shared_ptr<XQTopicButton> XQTopicButton::makeWithNormalImageURL(const std::string& normalImageURL,
                                                                     const std::string& selectedImageURL)
{
    auto chip = kit::create<XQTopicButton>();
    chip->titleLabel()->setFont(kit::Font::systemFont(10));
    chip->layer().setMasksToBounds(true);
    chip->layer().setCornerRadius(1.5);
    // Each load carries its own state, so the two pictures may arrive in either order.
    chip->loadStateImage(selectedImageURL, kit::ControlState::selected);
    chip->loadStateImage(normalImageURL, kit::ControlState::normal);
    chip->addCorner();
    return chip;
}

void XQTopicButton::loadStateImage(const std::string& url, uint32_t state)
{
    // A button draws its picture unscaled: reduced off the main thread to the pixels its own size
    // covers on this screen, its size in points kept.
    std::weak_ptr<View> weak = weak_from_this();
    // The callback holds the chip weakly, so a pending load does not keep a released chip alive;
    // without an image, the state's picture stays as it was.
    kit::net::loadImageAtOwnSize(kit::net::ImageLoader::shared(), url, kit::Screen::mainScreen().scale(),
                                 kit::net::ImageLoader::none, nullptr,
                                 [weak, state](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                               kit::net::ImageCacheType, bool, const std::string&) {
                                     auto self = std::static_pointer_cast<XQTopicButton>(weak.lock());
                                     if (self && image)
                                         self->setImage(image, state);
                                 });
}

// Needs a chip already owned by a shared pointer, because shared_from_this fails inside the
// constructor; hence the call from the makers.
void XQTopicButton::addCorner()
{
    corner_ = kit::ImageView::createWithImage(kit::Image::named("topicCorner"));
    corner_->setHidden(true);
    addSubview(corner_);
    auto self = shared_from_this();
    kit::makeConstraints(corner_, [&](kit::ConstraintMaker& make) {
        make.bottom().right().equalTo(self);
        make.size().equalTo(kit::Size{10, 10});
    });
}

void XQTopicButton::topicButtonTap(const std::optional<std::string>& text)
{
    setSelected(!isSelected());
    if (text && !text->empty())
        return;
    if (isSelected()) {
        corner_->setHidden(false);
        layer().setBorderColor(kTopicSelectedColor);
        return;
    }
    corner_->setHidden(true);
    layer().setBorderColor(color_ ? colorWithHexString(*color_) : kTopicTitleColor);
}
