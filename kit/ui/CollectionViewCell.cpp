/*
 * Builds a cell around one content view, inserted at the back and sized to fill it, and resets its
 * state for reuse.
 */
#include "kit/ui/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier, const Rect& frame)
    : CollectionReusableView(std::move(reuseIdentifier), frame), contentView_(View::create({{0, 0}, frame.size}))
{}

void CollectionViewCell::setup()
{
    CollectionReusableView::setup();
    insertSubview(contentView_, 0);
}

void CollectionViewCell::prepareForReuse()
{
    // Written directly, so overrides of setSelected and setHighlighted do not run.
    selected_ = false;
    highlighted_ = false;
}

void CollectionViewCell::layoutSubviews()
{
    contentView_->setFrame(bounds());
}

} // namespace kit
