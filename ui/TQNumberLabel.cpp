/*
 * Puts a text layer inside a view and leaves the counting to a NumberJump that writes to that
 * layer. The view owns both, while the NumberJump holds the layer only weakly.
 */
#include "ui/TQNumberLabel.h"

#include "kit/ui/TextLayer.h"
#include "ui/NumberJump.h"

std::shared_ptr<TQNumberLabel> TQNumberLabel::create(const kit::Rect& frame)
{
    return kit::create<TQNumberLabel>(frame);
}

TQNumberLabel::TQNumberLabel(const kit::Rect& frame) : kit::View(frame), textLayer_(kit::TextLayer::create())
{
    textLayer_->setFrame(bounds());
    // Gives a count from the current value a number to start at.
    textLayer_->setString("0");
    textLayer_->setAlignmentMode(kit::TextAlignment::center);
    textLayer_->setFontSize(12);
    textLayer_->setContentsScale(2);
    layer().addSublayer(textLayer_);
    jump_ = NumberJump::create(textLayer_);
}

void TQNumberLabel::setFontColor(const kit::Color& color)
{
    fontColor_ = color;
    textLayer_->setForegroundColor(color);
}

void TQNumberLabel::setString(std::string text)
{
    string_ = text;
    textLayer_->setString(std::move(text));
}

void TQNumberLabel::jumpNumberWithDuration(double duration, int64_t fromNumber, int64_t toNumber)
{
    jump_->immediatelyFinish();
    jump_->jumpNumberWithDuration(duration, fromNumber, toNumber);
}

void TQNumberLabel::jumpNumberWithDuration(double duration, int64_t toNumber)
{
    // Finishing first puts an old end above 0 into the layer, where the current value is read. A
    // count to 100 stopped at 40 thus goes on from 100.
    jump_->immediatelyFinish();
    jump_->jumpNumberWithDuration(duration, toNumber);
}

void TQNumberLabel::jumpNumberWithDurationAddNumber(double duration, int64_t addNumber)
{
    jump_->immediatelyFinish();
    jump_->jumpNumberWithDurationAddNumber(duration, addNumber);
}

void TQNumberLabel::cancelJump()
{
    jump_->cancelJump();
}

void TQNumberLabel::layoutSubviews()
{
    kit::View::layoutSubviews();
    // The sublayer does not follow the view's size by itself.
    textLayer_->setFrame(bounds());
}
