/*
 * Draws a box that looks like a text field inside a wider button and switches its one label
 * between placeholder and content. setupViews builds the box and label, constrains them and ends
 * with setContent, which gives the label its first text and colour. Later calls to setContent go
 * through the same branch, so the stored content and the label change together.
 */
#include "View/Live/XQLiveFakeReplyView.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr kit::Color kBarBackground = kit::Color::fromRGB255(245, 245, 247);
constexpr kit::Color kFieldBorder = kit::Color::fromRGB255(181, 183, 187);
constexpr kit::Color kPlaceholderColor = kit::Color::fromRGB255(127, 127, 142);
constexpr kit::Color kContentColor = kit::Color::fromRGB255(21, 21, 26);
} // namespace

std::shared_ptr<XQLiveFakeReplyView> XQLiveFakeReplyView::initWithRightOffset(double rightOffset,
                                                                              std::string placeholder)
{
    return kit::create<XQLiveFakeReplyView>(rightOffset, std::move(placeholder));
}

// Both values are stored here because setupViews reads them, the offset for the box's right edge
// and the placeholder through setContent.
XQLiveFakeReplyView::XQLiveFakeReplyView(double rightOffset, std::string placeholder)
    : kit::Button({0, 0, kScreenSize().width, 135}, Type::custom), placeholder_(std::move(placeholder)),
      rightOffset_(rightOffset)
{}

void XQLiveFakeReplyView::setup()
{
    kit::Button::setup();
    setupViews();
}

void XQLiveFakeReplyView::setupViews()
{
    setBackgroundColor(kBarBackground);
    replyField_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    replyField_->layer().setBorderColor(kFieldBorder);
    replyField_->layer().setBorderWidth(0.5);
    replyField_->layer().setCornerRadius(3);
    replyField_->setClipsToBounds(true);
    // The box is itself a button and would otherwise take the taps meant for the bar around it.
    replyField_->setUserInteractionEnabled(false);
    addSubview(replyField_);
    contentLabel_ = kit::Label::create();
    contentLabel_->setFont(XQTheme::fontRegular(16));
    contentLabel_->setNumberOfLines(1);
    replyField_->addSubview(contentLabel_);
    auto self = shared_from_this();
    // The offset is negated because it is measured inwards from the right edge: 60 on a 375 wide
    // bar puts the box from 10 to 315, and from 10 to 50 vertically.
    kit::makeConstraints(replyField_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.top().equalTo(self).offset(10);
        make.right().equalTo(self).offset(-rightOffset_);
        make.height().equalTo(40.0);
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(replyField_);
        make.left().equalTo(replyField_).offset(10);
        make.right().equalTo(replyField_).offset(-10);
    });
    // Comes last because setContent needs contentLabel_ to show anything.
    setContent("");
}

void XQLiveFakeReplyView::setContent(std::string content)
{
    content_ = std::move(content);
    if (!contentLabel_)
        return;
    // Each branch sets the colour as well as the text, since the label still carries the colour of
    // the previous state.
    if (content_.empty()) {
        contentLabel_->setText(placeholder_);
        contentLabel_->setTextColor(kPlaceholderColor);
        return;
    }
    contentLabel_->setText(content_);
    contentLabel_->setTextColor(kContentColor);
}
