/*
 * Lists condition messages as rows of fixed height, with an icon and a text in each, and gives at
 * most one row a button that calls the delegate. setup and update both end in rebuild, which
 * throws the old rows away and makes new ones from msgs_, so rows_, labels_ and bindButton_
 * describe the same messages.
 */
#include "View/Topics/XQPreView.h"

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQPreView> XQPreView::initWithMsgs(std::vector<ATRestraintMsgModel> msgs, int32_t labelColor)
{
    return kit::create<XQPreView>(std::move(msgs), labelColor);
}

XQPreView::XQPreView(std::vector<ATRestraintMsgModel> msgs, int32_t labelColor)
    : msgs_(std::move(msgs)), labelColor_(labelColor)
{}

void XQPreView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::clearColor());
    rebuild();
}

// Three messages give 90 and an empty list 0. The view's own frame is not changed here.
double XQPreView::contentHeight() const
{
    return static_cast<double>(msgs_.size()) * kRowHeight;
}

void XQPreView::update(std::vector<ATRestraintMsgModel> msgs)
{
    msgs_ = std::move(msgs);
    rebuild();
}

void XQPreView::rebuild()
{
    // The superview holds the rows too, so clearing the vector alone would leave the old ones on
    // screen.
    for (const auto& row : rows_)
        row->removeFromSuperview();
    rows_.clear();
    labels_.clear();
    // Without this reset the test for an existing button below would stop a second build from
    // making one.
    bindButton_.reset();
    // A view that has no width yet is laid out as if it were 200 wide.
    double width = bounds().size.width > 0 ? bounds().size.width : 200;
    bool light = labelColor_ == 1;
    std::weak_ptr<XQPreView> weak = std::static_pointer_cast<XQPreView>(shared_from_this());
    for (size_t i = 0; i < msgs_.size(); ++i) {
        const auto& msg = msgs_[i];
        auto row = kit::View::create({0, static_cast<double>(i) * kRowHeight, width, kRowHeight});
        row->setAutoresizingMask(kit::Autoresizing::flexibleWidth);
        auto icon = kit::ImageView::createWithImage(kit::Image::named(msg.isAllow ? "recommendOn" : "recommendNo"));
        icon->setFrame({0, (kRowHeight - 16) / 2, 16, 16});
        row->addSubview(icon);
        auto label = kit::Label::create({24, 0, width - 24, kRowHeight});
        // The title stands in when a message has no text of its own.
        label->setText(msg.msg.empty() ? msg.title : msg.msg);
        label->setFont(light ? kit::Font::boldSystemFont(14) : kit::Font::systemFont(14));
        label->setTextColor(light ? kit::Color::whiteColor() : XQTheme::darkText);
        row->addSubview(label);
        labels_.push_back(label);
        // Only the first refused row of this type gets the button; later ones show just icon and
        // text.
        if (!msg.isAllow && msg.type == kTypeMobile && !bindButton_) {
            bindButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
            bindButton_->setTitle(std::string("去绑定"), kit::ControlState::normal);
            bindButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
            bindButton_->titleLabel()->setFont(kit::Font::systemFont(14));
            bindButton_->setFrame({width - 56, 0, 56, kRowHeight});
            bindButton_->setAutoresizingMask(kit::Autoresizing::flexibleLeftMargin);
            bindButton_->addTarget(
                [weak] {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (auto delegate = self->delegate_.lock())
                        delegate->bindMobile();
                },
                kit::ControlEvents::touchUpInside);
            // Makes room for the button: at width 200 the label ends at 140 and the button starts
            // at 144.
            label->setFrame({24, 0, width - 24 - 60, kRowHeight});
            row->addSubview(bindButton_);
        }
        addSubview(row);
        rows_.push_back(row);
    }
}
