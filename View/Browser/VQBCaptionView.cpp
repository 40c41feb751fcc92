/*
 * Builds a caption strip from a dark gradient backdrop and a label above it, and computes the
 * height the text needs. Creation runs in two stages: setup makes the frame and the subviews, then
 * setupCaption styles the label and fills in the photo's text. The size calculation reads the
 * font, text and line limit back from the label.
 */
#include "View/Browser/VQBCaptionView.h"

#include <algorithm>
#include <cmath>

#include "Model/Browser/VQBPhoto.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Device.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kCaptionHeight = 44;
constexpr double kCaptionFontSize = 17;
constexpr double kCaptionInset = 10;

} // namespace

std::shared_ptr<VQBCaptionView> VQBCaptionView::initWithPhoto(std::shared_ptr<VQBPhoto> photo)
{
    auto view = kit::create<VQBCaptionView>();
    view->photo_ = std::move(photo);
    // Needs both the label made by setup during creation and the photo stored just above.
    view->setupCaption();
    return view;
}

void VQBCaptionView::setup()
{
    kit::View::setup();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // The screen's width, or its height when the device lies in a landscape orientation.
    bool landscape = kit::Device::current().isLandscape();
    setFrame({0, 0, landscape ? screen.height : screen.width, kCaptionHeight});
    setOpaque(false);
    // Added before the label so that the backdrop lies behind the text.
    setBackground();
    label_ = kit::Label::create();
    addSubview(label_);
}

void VQBCaptionView::setBackground()
{
    // Starts 100 points above the strip and ends at y = 130, well below its 44 points, so the fade
    // begins over the picture. The gradient's frame is set only once, and the 10000 points of
    // width let it cover wide layouts.
    auto backdrop = kit::View::create({0, -100, 10000, 130 + 100});
    backdrop->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto gradient = kit::GradientLayer::create();
    gradient->setFrame(backdrop->bounds());
    gradient->setColors({kit::Color::clearColor(), kit::Color::fromRGBA(0, 0, 0, 0.8)});
    backdrop->layer().addSublayer(gradient);
    addSubview(backdrop);
}

void VQBCaptionView::setupCaption()
{
    kit::Rect b = bounds();
    label_->setFrame({kCaptionInset, 0, b.size.width - 2 * kCaptionInset, b.size.height});
    label_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    label_->setBackgroundColor(kit::Color::clearColor());
    label_->setTextAlignment(kit::TextAlignment::center);
    label_->setLineBreakMode(kit::LineBreakMode::byWordWrapping);
    label_->setNumberOfLines(kMaxLines);
    label_->setTextColor(kit::Color::whiteColor());
    label_->setShadowColor(kit::Color::fromRGBA(0, 0, 0, 0.5));
    label_->setShadowOffset({0, 1});
    label_->setFont(kit::Font::systemFont(kCaptionFontSize));
    // A missing caption becomes a space, which counts as text in sizeThatFits and so keeps the
    // strip one line high. A caption that is present but empty stays empty and gives size zero.
    label_->setText(photo_ && photo_->caption() ? *photo_->caption() : std::string(" "));
}

kit::Size VQBCaptionView::sizeThatFits(kit::Size size) const
{
    if (!label_ || label_->text().empty())
        return {0, 0};
    double width = size.width - 2 * kCaptionInset;
    // With a limit of 3 and a line height of 20.3 the text may take 60.9 points; a limit of 0
    // means no limit, and 9999 stands in for it.
    int lines = label_->numberOfLines();
    // The platform's font leading is the line height.
    double maxHeight = lines > 0 ? label_->font().lineHeight() * lines : 9999;
    kit::TextAttributes attributes;
    attributes.font = label_->font();
    double height = kit::AttributedString(label_->text(), attributes).boundingRect({width, maxHeight}).size.height;
    height = std::min(height, maxHeight);
    // Rounding up keeps a fractional height from cutting the last line: 40.6 becomes 41, and with
    // the insets the strip is 61 high. The width is returned as given.
    return {size.width, std::ceil(height) + 2 * kCaptionInset};
}
