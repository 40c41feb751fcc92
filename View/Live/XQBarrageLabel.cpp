/*
 * Keeps a translucent backing view the size of the label.
 */
#include "View/Live/XQBarrageLabel.h"

#include "core/XQTheme.h"

std::shared_ptr<XQBarrageLabel> XQBarrageLabel::create(const kit::Rect& frame)
{
    return kit::create<XQBarrageLabel>(frame);
}

void XQBarrageLabel::setup()
{
    kit::Label::setup();
    setTextAlignment(kit::TextAlignment::center);
    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(XQTheme::black.withAlpha(0.3));
    bgView_->setUserInteractionEnabled(false);
    addSubview(bgView_);
}

void XQBarrageLabel::layoutSubviews()
{
    kit::Label::layoutSubviews();
    // Followed on each layout pass, because the label's frame is set only after setup.
    bgView_->setFrame(bounds());
}
