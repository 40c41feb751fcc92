/*
 * Builds a table row and arranges its parts: an accessory at the right edge, a content view over
 * the remaining width, and the style's image and labels inside that. The labels and image view
 * come into being on first request, and the glyph view during the first layout that needs one. The
 * accessory setters store their value and ask for layout, so layoutSubviews does the placing. The
 * selected, highlighted and editing setters record a flag and have no visual effect of their own.
 */
#include "kit/ui/TableViewCell.h"

#include <algorithm>

#include "kit/base/Create.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {
constexpr double kMargin = 15;

// The glyph of an accessory type, drawn in the accessory's room at the cell's right, kMargin in
// from its edge: a grey chevron for the disclosure types, a check in the tint colour, a circled
// "i" for the detail button.
class AccessoryGlyphView final : public View {
public:
    explicit AccessoryGlyphView(Rect frame) : View(frame) {}

    void setType(TableViewCellAccessoryType type)
    {
        // layoutSubviews calls this on every pass once the glyph view exists, so an unchanged type
        // must not cause a redraw.
        if (type_ == type)
            return;
        type_ = type;
        setNeedsDisplay();
    }

    void draw(Canvas& canvas, const Rect&) override
    {
        const Rect b = bounds();
        // In a room 33 wide and 44 high, right is 18 and midY is 22, so the chevron runs from x
        // 10.5 to its tip at x 17, 6.5 above and below the middle.
        const double right = b.width() - kMargin;
        const double midY = b.height() / 2;
        StrokeStyle style;
        style.cap = LineCap::round;
        style.join = LineJoin::round;
        switch (type_) {
        case TableViewCellAccessoryType::disclosureIndicator:
        case TableViewCellAccessoryType::detailDisclosureButton: {
            Path chevron;
            chevron.moveTo({right - 7.5, midY - 6.5});
            chevron.lineTo({right - 1, midY});
            chevron.lineTo({right - 7.5, midY + 6.5});
            style.width = 2;
            canvas.strokePath(chevron, Color::fromRGB255(199, 199, 204), style);
            break;
        }
        case TableViewCellAccessoryType::checkmark: {
            Path check;
            check.moveTo({right - 14, midY});
            check.lineTo({right - 9, midY + 5});
            check.lineTo({right, midY - 6});
            style.width = 2;
            canvas.strokePath(check, tintColor(), style);
            break;
        }
        case TableViewCellAccessoryType::detailButton: {
            const Color tint = tintColor();
            style.width = 1;
            canvas.strokePath(Path::ovalInRect({right - 20, midY - 10, 20, 20}), tint, style);
            // The dot and the stem are both 2 wide from right - 11, which centres them on the
            // ring's middle at right - 10.
            canvas.fillEllipse({right - 11, midY - 6, 2, 2}, tint);
            canvas.fillRect({right - 11, midY - 2.5, 2, 8}, tint);
            break;
        }
        case TableViewCellAccessoryType::none: break;
        }
    }

private:
    TableViewCellAccessoryType type_ = TableViewCellAccessoryType::none;
};
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create({0, 0, 320, 44}))
{
    setBackgroundColor(Color::whiteColor());
}

void TableViewCell::setup()
{
    // The content view is attached here because no shared_ptr owns the cell yet while its
    // constructor runs. Index 0 keeps it behind the accessory views, which are added to the cell
    // later.
    View::setup();
    insertSubview(contentView_, 0);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel()
{
    // Asking is enough to create the label, and it then takes part in every later layout. Its
    // frame is set by the layout requested here, so it is not placed yet when the caller receives
    // it.
    if (!textLabel_) {
        textLabel_ = Label::create();
        textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::subtitle ? 18 : 17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (style_ == TableViewCellStyle::defaultStyle)
        return nullptr; // the default style has no detail label
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::create();
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::value1 ? Color(0.56, 0.56, 0.58, 1)
                                                                            : Color::blackColor());
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    // An image view without an image takes no room: layoutSubviews skips it until image() is set.
    if (!imageView_) {
        imageView_ = ImageView::create();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (accessoryType_ == type)
        return;
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // Only the old view is detached here; layoutSubviews adds the new one. Null is allowed and
    // lets the accessory type's glyph show again.
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    (void)animated;
    selected_ = selected;
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    (void)animated;
    highlighted_ = highlighted;
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    (void)animated;
    editing_ = editing;
}

void TableViewCell::prepareForReuse()
{
    // The flags are written directly rather than through the virtual setters, so a subclass's
    // setSelected, setHighlighted or setEditing override does not run on reuse. Labels, image and
    // accessory keep their previous contents.
    selected_ = false;
    highlighted_ = false;
    editing_ = false;
}

void TableViewCell::layoutSubviews()
{
    // The order matters: the accessory's width decides the content view's width, and the content
    // view's bounds then decide where the image and labels go.
    Rect b = bounds();
    double accessory = 0;
    if (accessoryView_) {
        if (accessoryView_->superview().get() != this)
            addSubview(accessoryView_);
        Size s = accessoryView_->frame().size;
        // The view keeps its own size and is only moved. A 20 by 20 view in a 320 by 44 cell goes
        // to x 285, y 12, and takes 35 from the content view, leaving 285.
        accessoryView_->setFrame({b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
        accessory = s.width + kMargin;
    } else if (accessoryType_ != TableViewCellAccessoryType::none) {
        accessory = accessoryWidth;
    }
    // An accessory view takes precedence over the type, so the two are not shown together.
    const bool drawsGlyph = !accessoryView_ && accessoryType_ != TableViewCellAccessoryType::none;
    if (drawsGlyph && !accessoryGlyph_) {
        accessoryGlyph_ = kit::create<AccessoryGlyphView>(Rect{});
        accessoryGlyph_->setBackgroundColor(Color::clearColor());
        accessoryGlyph_->setUserInteractionEnabled(false);
        addSubview(accessoryGlyph_);
    }
    // Once made, the glyph view is kept and hidden when not needed, so switching types back and
    // forth creates no new views. The cast holds because this function is the only place that
    // assigns accessoryGlyph_.
    if (accessoryGlyph_) {
        accessoryGlyph_->setHidden(!drawsGlyph);
        std::static_pointer_cast<AccessoryGlyphView>(accessoryGlyph_)->setType(accessoryType_);
        accessoryGlyph_->setFrame({b.width() - accessoryWidth, 0, accessoryWidth, b.height()});
    }
    contentView_->setFrame({0, 0, std::max(0.0, b.width() - accessory), b.height()});

    // The style's own views, left to right: image, text (and detail).
    Rect c = contentView_->bounds();
    double x = kMargin;
    // With an image 40 wide, the text starts at 15 + 40 + 15 = 70 instead of 15.
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->intrinsicContentSize();
        imageView_->setFrame({kMargin, (c.height() - s.height) / 2, s.width, s.height});
        x = kMargin * 2 + s.width;
    }
    double width = std::max(0.0, c.width() - x - kMargin);
    // A label that was never asked for counts as zero size, so the sums below work without it.
    Size text = textLabel_ ? textLabel_->intrinsicContentSize() : Size{};
    Size detail = detailTextLabel_ ? detailTextLabel_->intrinsicContentSize() : Size{};
    switch (style_) {
    case TableViewCellStyle::subtitle: {
        // The two lines are centred as one block: heights of 22 and 15 in a 44 high cell give a
        // top of 3.5, with the detail at 25.5.
        double top = (c.height() - text.height - detail.height) / 2;
        if (textLabel_)
            textLabel_->setFrame({x, top, std::min(width, text.width), text.height});
        if (detailTextLabel_)
            detailTextLabel_->setFrame({x, top + text.height, std::min(width, detail.width), detail.height});
        break;
    }
    case TableViewCellStyle::value1:
    case TableViewCellStyle::value2:
        if (detailTextLabel_) {
            // The detail takes its width first and the text gets what is left, less a gap of 8.
            // With 287 of content and no image, width is 257; a detail 60 wide sits at x 212 and
            // the text may reach 15 + 189 = 204.
            double w = std::min(width, detail.width);
            detailTextLabel_->setFrame({c.width() - kMargin - w, (c.height() - detail.height) / 2, w, detail.height});
            width = std::max(0.0, width - w - 8);
        }
        // The text label is placed as in the default style, but within the width reduced above.
        [[fallthrough]];
    case TableViewCellStyle::defaultStyle:
        if (textLabel_)
            textLabel_->setFrame({x, (c.height() - text.height) / 2, std::min(width, text.width), text.height});
        break;
    }
}

} // namespace kit
