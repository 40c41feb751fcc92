/*
 * Holds titles, colours, images and backgrounds per control state and shows the ones that fit the
 * current state. Each change of a value, the state or the tint goes through refresh(), which
 * copies the chosen values into the subviews and asks for layout; layoutSubviews() then places
 * them. The subviews are made on first need, so code that reads them must allow for null. Sizes
 * are measured from the label and from the image of the current state, so the label must have been
 * refreshed before it is measured.
 */
#include "kit/ui/Button.h"

#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

std::shared_ptr<Button> Button::buttonWithType(Type type)
{
    return kit::create<Button>(Rect{}, type);
}

// Only the custom type stores a starting colour. The other types have no entry, which is how
// titleColorForState knows to follow the tint.
Button::Button(const Rect& frame, Type type) : Control(frame), type_(type)
{
    if (type_ == Type::custom)
        titleColors_[ControlState::normal] = Color::whiteColor();
}

// Tries the exact state, then selected if that bit is set, then normal, then the fallback. With
// entries for normal and selected, highlighted + selected finds the selected one, while
// highlighted alone finds the normal one.
template <class T> T Button::lookup(const std::map<uint32_t, T>& values, uint32_t state, T fallback)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    // Highlighted and selected together fall back to selected, then to normal.
    if (state & ControlState::selected)
        if (auto it = values.find(ControlState::selected); it != values.end())
            return it->second;
    if (auto it = values.find(ControlState::normal); it != values.end())
        return it->second;
    return fallback;
}

// No title removes the entry, so the state falls back again. An empty string is kept as an entry
// and hides the normal title in that state.
void Button::setTitle(std::optional<std::string> title, uint32_t state)
{
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

// Tells "no title" from "an empty title": an empty result counts as a title only if the state
// itself or normal has an entry. With a title for selected alone, asking for normal answers none.
std::optional<std::string> Button::titleForState(uint32_t state) const
{
    if (titles_.empty())
        return std::nullopt;
    auto t = lookup<std::string>(titles_, state, std::string());
    if (t.empty() && !titles_.count(ControlState::normal) && !titles_.count(state))
        return std::nullopt;
    return t;
}

void Button::setTitleColor(std::optional<Color> color, uint32_t state)
{
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

Color Button::titleColorForState(uint32_t state) const
{
    // Without a colour for this state or for normal, the types other than custom show grey when
    // disabled and the tint otherwise.
    if (type_ != Type::custom && !titleColors_.count(state) && !titleColors_.count(ControlState::normal))
        return (state & ControlState::disabled) ? Color::fromWhite(0.6) : tintColor();
    return lookup<Color>(titleColors_, state, type_ == Type::custom ? Color::whiteColor() : tintColor());
}

void Button::setImage(std::shared_ptr<Image> image, uint32_t state)
{
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(uint32_t state) const
{
    return lookup<std::shared_ptr<Image>>(images_, state, nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, uint32_t state)
{
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(uint32_t state) const
{
    return lookup<std::shared_ptr<Image>>(backgrounds_, state, nullptr);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, uint32_t state)
{
    if (title)
        attributedTitles_[state] = std::move(*title);
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(uint32_t state) const
{
    if (auto it = attributedTitles_.find(state); it != attributedTitles_.end())
        return it->second;
    if (auto it = attributedTitles_.find(ControlState::normal); it != attributedTitles_.end())
        return it->second;
    return std::nullopt;
}

// Asking for the label creates it, even on a button without a title. Its touches are switched off
// so that they land on the button.
std::shared_ptr<Label> Button::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        titleLabel_->setFont(Font::systemFont(type_ == Type::custom ? 18 : 15));
        titleLabel_->setTextAlignment(TextAlignment::center);
        titleLabel_->setUserInteractionEnabled(false);
        addSubview(titleLabel_);
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView()
{
    if (!imageView_) {
        imageView_ = ImageView::create();
        imageView_->setContentMode(ContentMode::center);
        imageView_->setUserInteractionEnabled(false);
        addSubview(imageView_);
    }
    return imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

// Zero without a label or with an empty one, so an untitled button takes no room for text.
Size Button::titleSize() const
{
    if (!titleLabel_ || (titleLabel_->text().empty() && !titleLabel_->attributedText()))
        return {};
    Size s = titleLabel_->intrinsicContentSize();
    return {std::max(0.0, s.width), std::max(0.0, s.height)};
}

// Reads the image table and not the image view, so the size is right even before the view exists.
Size Button::imageSize() const
{
    auto image = imageForState(state());
    return image ? image->size() : Size{};
}

// Image and title stand side by side: widths add up, the taller one sets the height, and only the
// content insets count. A 40.2 x 18 title with a 20 x 20 image and 10 points of inset left and
// right gives 81 x 20, or 81 x 30 for a type other than custom, whose titled buttons are at least
// 30 high.
Size Button::sizeThatFits(Size) const
{
    Size t = titleSize(), i = imageSize();
    double w = t.width + i.width + contentInsets_.horizontal();
    double h = std::max(t.height, i.height) + contentInsets_.vertical();
    if (type_ != Type::custom && t.height > 0)
        h = std::max(h, 30.0);
    return {std::ceil(w), std::ceil(h)};
}

Size Button::intrinsicContentSize() const
{
    return sizeThatFits({});
}

namespace {

// The platform's rule: an element's edge insets shrink (or, when negative, grow) the rectangle it
// is laid out in, and the content alignment then applies within that rectangle. So a centred
// element moves by half of (left - right) and half of (top - bottom); a left-aligned one moves by
// the left inset, a right-aligned one by the right inset, and likewise top and bottom.
// `before` and `after` are the widths of the other content on either side on the same row (the
// image sits before the title).
double alignedX(const Rect& area, double before, double width, double after, ContentHorizontalAlignment h)
{
    // In the centred case the whole row is centred, not the single element: in an area 100 wide, a
    // 20 wide image and a 40 wide title make a block of 60 starting at 20, so the title starts at
    // 40. Aligned right, the image starts at 40 and the title at 60.
    double block = before + width + after;
    switch (h) {
    case ContentHorizontalAlignment::left: return area.x() + before;
    case ContentHorizontalAlignment::right: return area.x() + area.width() - after - width;
    default: return area.x() + (area.width() - block) / 2 + before;
    }
}

double alignedY(const Rect& area, double height, ContentVerticalAlignment v)
{
    // No neighbour counts vertically. Centred content taller than its area sticks out evenly: 50
    // in 30 starts 10 above the top.
    switch (v) {
    case ContentVerticalAlignment::top: return area.y();
    case ContentVerticalAlignment::bottom: return area.y() + area.height() - height;
    default: return area.y() + (area.height() - height) / 2;
    }
}

} // namespace

Rect Button::imageRectForContentRect(const Rect& contentRect) const
{
    Size i = imageSize(), t = titleSize();
    Rect area = contentRect.inset(imageInsets_);
    // Beside the image the title takes what the content rectangle leaves it: title insets that
    // move the title (under the image, say) do not move the image.
    double titleWidth = std::min(t.width, std::max(0.0, contentRect.width() - i.width));
    // The image keeps its full size even when the area is smaller; only the title gives way.
    return {alignedX(area, 0, i.width, titleWidth, contentHorizontalAlignment()),
            alignedY(area, i.height, contentVerticalAlignment()), i.width, i.height};
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const
{
    Size i = imageSize(), t = titleSize();
    Rect area = contentRect.inset(titleInsets_);
    // The title gets what the image leaves: with an area of 100 and an image of 30, a title of 90
    // is cut to 70. Title insets of 10 on both sides make the area 80 and the title 50.
    double w = std::min(t.width, std::max(0.0, area.width() - i.width));
    return {alignedX(area, i.width, w, 0, contentHorizontalAlignment()),
            alignedY(area, t.height, contentVerticalAlignment()), w, t.height};
}

void Button::refresh()
{
    const uint32_t s = state();
    // An attributed title wins over a plain one. With neither, an existing label is emptied but
    // not removed, and none is created.
    if (auto attributed = attributedTitleForState(s)) {
        titleLabel()->setAttributedText(*attributed);
    } else if (auto title = titleForState(s)) {
        titleLabel()->setText(*title);
    } else if (titleLabel_) {
        titleLabel_->setText("");
    }
    if (titleLabel_) {
        Color c = titleColorForState(s);
        // Pressing fades the title to a fifth of its alpha, unless a highlighted colour was set to
        // show the press itself.
        if (type_ != Type::custom && isHighlighted() && !titleColors_.count(ControlState::highlighted))
            c = c.withAlpha(c.alpha * 0.2);
        titleLabel_->setTextColor(c);
    }
    auto image = imageForState(s);
    // An existing image view is updated even without an image, or it would go on showing the one
    // from the last state.
    if (image || imageView_) {
        // Only images in automatic mode become templates; one given another mode keeps it.
        if (image && type_ != Type::custom && image->renderingMode() == ImageRenderingMode::automatic)
            image = image->withRenderingMode(ImageRenderingMode::alwaysTemplate);
        imageView()->setImage(image);
        // Starts from 1 each time, so the dimming ends with the state that caused it. The first
        // matching case wins, and in a custom button an image set for the highlighted or disabled
        // state is not dimmed for that state.
        double alpha = 1;
        if (type_ != Type::custom && isHighlighted())
            alpha = 0.2;
        else if (type_ == Type::custom && isHighlighted() && adjustsImageWhenHighlighted_ &&
                 !images_.count(ControlState::highlighted))
            alpha = 0.7;
        else if (!isEnabled() && adjustsImageWhenDisabled_ && !images_.count(ControlState::disabled))
            alpha = 0.5;
        imageView_->setAlpha(alpha);
    }
    auto background = backgroundImageForState(s);
    if (background || backgroundView_) {
        if (!backgroundView_) {
            backgroundView_ = ImageView::create();
            backgroundView_->setUserInteractionEnabled(false);
            // Index 0 puts the background behind title and image, even when they were created
            // first.
            insertSubview(backgroundView_, 0);
        }
        backgroundView_->setImage(background);
    }
    setNeedsLayout();
}

// The background fills the whole bounds; the content insets move only image and title.
void Button::layoutSubviews()
{
    Rect content = bounds().inset(contentInsets_);
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    if (imageView_)
        imageView_->setFrame(imageRectForContentRect(content));
    if (titleLabel_)
        titleLabel_->setFrame(titleRectForContentRect(content));
}

// The subviews are brought up to date before Control handles the change.
void Button::stateDidChange()
{
    refresh();
    Control::stateDidChange();
}

// The tint may be the title's colour, and it is copied into the label, so it has to be looked up
// and set again.
void Button::tintColorDidChange()
{
    refresh();
}

} // namespace kit
