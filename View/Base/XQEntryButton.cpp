/*
 * Holds two small composite controls. The entry button centres a picture over a caption, sends
 * titles and images to those two views, and numbers its picture loads so that a late result cannot
 * replace a newer one. The progress view adds a button, a label and a hairline to a progress bar,
 * and places the label and the hairline both on layout and on every progress change.
 */
#include "View/Base/XQEntryButton.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageDisplay.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr double kEntryPictureWidth = 50;
constexpr double kEntryPictureHeight = 35;

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
} // namespace

std::shared_ptr<XQEntryButton> XQEntryButton::init()
{
    return kit::create<XQEntryButton>();
}

XQEntryButton::XQEntryButton() : kit::Button(kit::Rect{}, kit::Button::Type::custom) {}

void XQEntryButton::setup()
{
    kit::Button::setup();
    container_ = kit::View::create();
    // The container covers the middle of the button. With interaction off, touches there go to the
    // button itself instead of stopping at the container.
    container_->setUserInteractionEnabled(false);
    topImageView_ = kit::ImageView::create();
    topImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    bottomLabel_ = kit::Label::create();
    bottomLabel_->setFont(XQTheme::fontMedium(13));
    bottomLabel_->setTextColor(kit::Color::whiteColor());
    bottomLabel_->setNumberOfLines(1);
    bottomLabel_->setTextAlignment(kit::TextAlignment::center);
    container_->addSubview(topImageView_);
    container_->addSubview(bottomLabel_);
    addSubview(container_);
    layer().setCornerRadius(1.5);
    setClipsToBounds(true);
}

void XQEntryButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    kit::Size caption = bottomLabel_->sizeThatFits({bounds().width(), 0});
    // The container is as wide as the wider of the two parts. On a 100 x 80 button with a caption
    // of 60 x 16 it measures 60 x 53 and sits at (20, 13.5); inside it the picture starts at x 5
    // and the caption at y 37.
    double width = std::max(kEntryPictureWidth, caption.width);
    double height = kEntryPictureHeight + 2 + caption.height;
    container_->setFrame({(bounds().width() - width) / 2, (bounds().height() - height) / 2, width, height});
    topImageView_->setFrame({(width - kEntryPictureWidth) / 2, 0, kEntryPictureWidth, kEntryPictureHeight});
    bottomLabel_->setFrame({(width - caption.width) / 2, kEntryPictureHeight + 2, caption.width, caption.height});
}

// The state is ignored, so the last title given for any state is the one shown. No title becomes
// an empty caption, and a new layout is needed because the container is sized from the caption.
void XQEntryButton::setTitle(std::optional<std::string> title, uint32_t)
{
    bottomLabel_->setText(title.value_or(""));
    setNeedsLayout();
}

void XQEntryButton::setImage(std::shared_ptr<kit::Image> image, uint32_t)
{
    // Needs no new layout: the picture's place is 50 x 35 whatever image it holds.
    topImageView_->setImage(std::move(image));
}

void XQEntryButton::loadImage(const std::string& url)
{
    // Raised before the address is checked, so even a text that is no web address cancels the
    // effect of a load still under way; otherwise the old picture could appear after the view was
    // cleared.
    uint64_t serial = ++loadSerial_;
    if (!isWebAddress(url)) {
        topImageView_->setImage(nullptr);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // Reduced to the pixels of the picture's place, which has the same size whenever it is laid out.
    const double scale = kit::Screen::mainScreen().scale();
    // The fallback turns points into pixels: at scale 3, 50 x 35 becomes 150 x 105.
    const kit::DisplayBox box = kit::displayBoxOf(*topImageView_)
                                    .value_or(kit::DisplayBox{kEntryPictureWidth * scale, kEntryPictureHeight * scale,
                                                              kit::DisplayBox::Fit::aspectFit});
    kit::net::loadImageForDisplay(kit::net::ImageLoader::shared(), url, box, kit::net::ImageLoader::none, nullptr,
                                  [weak, serial](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                                 kit::net::ImageCacheType, bool, const std::string&) {
                                      // The button may be gone when the load ends, and then
                                      // nothing happens. A load that brings no image leaves the
                                      // picture view as it is.
                                      auto button = std::static_pointer_cast<XQEntryButton>(weak.lock());
                                      // A later load on the same button wins.
                                      if (button && button->loadSerial_ == serial && image)
                                          button->topImageView_->setImage(image);
                                  });
}

// --- XQProgressView -------------------------------------------------------------------------------------

std::shared_ptr<XQProgressView> XQProgressView::initWithProgressViewStyle(int64_t style)
{
    return kit::create<XQProgressView>(style);
}

// The style is merely stored for progressViewStyle(); the base class gets an empty frame and no
// style.
XQProgressView::XQProgressView(int64_t style) : kit::ProgressView(kit::Rect{}), style_(style) {}

void XQProgressView::setup()
{
    kit::ProgressView::setup();
    setFrame({});
    setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    button_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    button_->setTitleColor(XQTheme::black, kit::ControlState::normal);
    button_->setTitleColor(XQTheme::theme, kit::ControlState::highlighted);
    addSubview(button_);
    precentLabel_ = kit::Label::create();
    precentLabel_->setHidden(true);
    precentLabel_->setTextColor(XQTheme::lightGrayText);
    precentLabel_->setTextAlignment(kit::TextAlignment::right);
    addSubview(precentLabel_);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    addSubview(line_);
}

// Places the label and the line but not the button, whose frame is left to the owner. Both
// pointers must be non-null, and since their setters only swap the pointer, a replacement has to
// be added to the view separately.
void XQProgressView::layoutExtras()
{
    kit::Rect b = bounds();
    kit::Size label = precentLabel_->sizeThatFits({b.width(), b.height()});
    // The label's right edge stays 15 inside the bar: with a bar 300 wide and a label 30 wide, x
    // is 255.
    precentLabel_->setFrame({b.width() - 15 - label.width, (b.height() - label.height) / 2, label.width, label.height});
    // The hairline's lower edge is 1.5 below the bar: for a bar 2 high it runs from 3 to 3.5. It
    // lies outside the bounds, so clipping this view would hide it.
    line_->setFrame({0, b.height() + 1.5 - 0.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}

void XQProgressView::layoutSubviews()
{
    kit::ProgressView::layoutSubviews();
    layoutExtras();
}

void XQProgressView::setProgress(double progress, bool animated)
{
    // Measures the label's present text, so a text set just before this call is placed right away.
    // One set afterwards waits for the next layout or progress change.
    layoutExtras();
    kit::ProgressView::setProgress(progress, animated);
}
