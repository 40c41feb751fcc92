#include "kit/ui/TableViewCell.h"

#include <algorithm>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {
constexpr double kMargin = 15;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create({0, 0, 320, 44}))
{
    setBackgroundColor(Color::whiteColor());
}

void TableViewCell::setup()
{
    View::setup();
    insertSubview(contentView_, 0);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel()
{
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
    selected_ = false;
    highlighted_ = false;
    editing_ = false;
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double accessory = 0;
    if (accessoryView_) {
        if (accessoryView_->superview().get() != this)
            addSubview(accessoryView_);
        Size s = accessoryView_->frame().size;
        accessoryView_->setFrame({b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
        accessory = s.width + kMargin;
    } else if (accessoryType_ != TableViewCellAccessoryType::none) {
        accessory = accessoryWidth;
    }
    contentView_->setFrame({0, 0, std::max(0.0, b.width() - accessory), b.height()});

    // The style's own views, left to right: image, text (and detail).
    Rect c = contentView_->bounds();
    double x = kMargin;
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->intrinsicContentSize();
        imageView_->setFrame({kMargin, (c.height() - s.height) / 2, s.width, s.height});
        x = kMargin * 2 + s.width;
    }
    double width = std::max(0.0, c.width() - x - kMargin);
    Size text = textLabel_ ? textLabel_->intrinsicContentSize() : Size{};
    Size detail = detailTextLabel_ ? detailTextLabel_->intrinsicContentSize() : Size{};
    switch (style_) {
    case TableViewCellStyle::subtitle: {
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
            double w = std::min(width, detail.width);
            detailTextLabel_->setFrame({c.width() - kMargin - w, (c.height() - detail.height) / 2, w, detail.height});
            width = std::max(0.0, width - w - 8);
        }
        [[fallthrough]];
    case TableViewCellStyle::defaultStyle:
        if (textLabel_)
            textLabel_->setFrame({x, (c.height() - text.height) / 2, std::min(width, text.width), text.height});
        break;
    }
}

} // namespace kit
