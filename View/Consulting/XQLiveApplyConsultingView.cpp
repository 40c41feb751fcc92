/*
 * Builds a panel that collects a question and an amount and reports both through a weakly held
 * delegate. The price model sets both the floor and the step of the amount, and changes to the
 * amount pass through one setter that clamps it and rewrites the label. The hint over the text
 * view follows whether there is text, both for typing and for text set from code. The children are
 * made after construction, in the factory, and most other methods use them, so the factory is the
 * way to get a usable panel.
 */
#include "View/Consulting/XQLiveApplyConsultingView.h"

#include <algorithm>

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TextView.h"

#include "core/XQTheme.h"

// Works in two steps because setupUI takes shared_from_this, which needs a shared_ptr that already
// owns the panel and so cannot run in the constructor.
std::shared_ptr<XQLiveApplyConsultingView> XQLiveApplyConsultingView::initWithRoom(const ATRoomModel& room)
{
    auto panel = kit::create<XQLiveApplyConsultingView>();
    panel->room_ = room;
    panel->setupUI();
    return panel;
}

void XQLiveApplyConsultingView::setupUI()
{
    setBackgroundColor(kit::Color::whiteColor());
    auto self = shared_from_this();
    // The panel owns its buttons and they keep their handlers; a strong pointer in a handler would
    // close a cycle and keep the panel alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto panelAction = [weak](void (XQLiveApplyConsultingView::*action)()) {
        return [weak, action] {
            if (auto panel = std::static_pointer_cast<XQLiveApplyConsultingView>(weak.lock()))
                (panel.get()->*action)();
        };
    };

    cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    cancelButton_->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    cancelButton_->addTarget(
        [weak] {
            // Tells the delegate and nothing more: the text, the total and the panel's visibility
            // stay as they are.
            auto panel = std::static_pointer_cast<XQLiveApplyConsultingView>(weak.lock());
            if (!panel)
                return;
            if (auto owner = panel->delegate.lock())
                owner->liveApplyConsultingWillCancelInput();
        },
        kit::ControlEvents::touchUpInside);
    addSubview(cancelButton_);
    kit::makeConstraints(cancelButton_, [&](kit::ConstraintMaker& make) {
        make.top().right().equalTo(self);
        make.size().equalTo(kit::Size{40, 40});
    });

    textView_ = kit::TextView::create();
    textView_->setFont(XQTheme::fontRegular(14));
    textView_->setTextColor(XQTheme::black);
    textView_->setBackgroundColor(XQTheme::background);
    addSubview(textView_);
    kit::makeConstraints(textView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(15);
        make.top().equalTo(self).offset(10);
        // The cancel button takes the 40 points at the right edge, so an inset of 45 leaves a gap
        // of 5 between them.
        make.right().equalTo(self).offset(-45);
        make.height().equalTo(70.0);
    });
    hintLabel_ = kit::Label::create();
    hintLabel_->setText("请简单描述想问的问题");
    hintLabel_->setFont(XQTheme::fontRegular(14));
    hintLabel_->setTextColor(XQTheme::placeholderText);
    // The hint lies over the text view; with interaction off, a tap on it reaches the text view
    // and starts the typing.
    hintLabel_->setUserInteractionEnabled(false);
    addSubview(hintLabel_);
    kit::makeConstraints(hintLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(textView_).offset(6);
        make.top().equalTo(textView_).offset(8);
    });
    // self points to kit::View, which is unrelated to TextViewDelegate; crossing from one base to
    // the other needs the dynamic cast.
    textView_->setDelegate(std::dynamic_pointer_cast<kit::TextViewDelegate>(self));

    auto makeButton = [&](const char* title, kit::Color colour) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setTitle(std::string(title), kit::ControlState::normal);
        button->setTitleColor(colour, kit::ControlState::normal);
        button->titleLabel()->setFont(XQTheme::fontMedium(16));
        // Added here because the constraints made further down tie the button to the panel and its
        // siblings.
        addSubview(button);
        return button;
    };
    minusButton_ = makeButton("－", XQTheme::theme);
    minusButton_->addTarget([weak] {
        if (auto panel = std::static_pointer_cast<XQLiveApplyConsultingView>(weak.lock()))
            panel->stepTotal(-1);
    }, kit::ControlEvents::touchUpInside);
    plusButton_ = makeButton("＋", XQTheme::theme);
    plusButton_->addTarget([weak] {
        if (auto panel = std::static_pointer_cast<XQLiveApplyConsultingView>(weak.lock()))
            panel->stepTotal(1);
    }, kit::ControlEvents::touchUpInside);
    totalLabel_ = kit::Label::create();
    totalLabel_->setFont(XQTheme::fontRegular(14));
    totalLabel_->setTextColor(XQTheme::black);
    addSubview(totalLabel_);
    applyButton_ = makeButton("提问", kit::Color::whiteColor());
    applyButton_->setBackgroundColor(XQTheme::theme);
    applyButton_->layer().setCornerRadius(3.5);
    applyButton_->addTarget(panelAction(&XQLiveApplyConsultingView::applyTaped), kit::ControlEvents::touchUpInside);

    kit::makeConstraints(minusButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.bottom().equalTo(self).offset(-10);
        make.size().equalTo(kit::Size{36, 36});
    });
    kit::makeConstraints(totalLabel_, [&](kit::ConstraintMaker& make) {
        // No width is set for the label, so the plus button, tied to its right edge, moves as the
        // number gains digits.
        make.left().equalTo(kit::rightAnchor(minusButton_)).offset(4);
        make.centerY().equalTo(minusButton_);
    });
    kit::makeConstraints(plusButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(totalLabel_)).offset(4);
        make.centerY().equalTo(minusButton_);
        make.size().equalTo(kit::Size{36, 36});
    });
    kit::makeConstraints(applyButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.centerY().equalTo(minusButton_);
        make.size().equalTo(kit::Size{80, 34});
    });
    // Gives the label its first text before a price model arrives.
    setTotal(0);
}

void XQLiveApplyConsultingView::setQuestionModel(const ATGiftModel& model)
{
    // Stored before the total is set, because setTotal reads the price from it. With a total of
    // 90, a new price of 50 brings the total to 50.
    questionModel_ = model;
    setTotal(model.amount);
}

void XQLiveApplyConsultingView::setTotal(int64_t total)
{
    // The price is the floor: at a price of 30, asking for 10 gives 30. The label is written from
    // the clamped value, so it agrees with total().
    total_ = std::max<int64_t>(total, questionModel_.amount);
    totalLabel_->setText(std::to_string(total_) + " Kiv币");
}

void XQLiveApplyConsultingView::stepTotal(int direction)
{
    // A price of 0 would make the buttons do nothing, so the step is at least 1. At a price of 30
    // plus goes 30, 60, 90, and minus at 30 asks for 0 and stays at 30.
    const int64_t step = std::max<int64_t>(questionModel_.amount, 1);
    setTotal(total_ + direction * step);
}

bool XQLiveApplyConsultingView::isFirstRes() const
{
    return textView_->isFirstResponder();
}

void XQLiveApplyConsultingView::setIsFirstRes(bool first)
{
    if (first)
        textView_->becomeFirstResponder();
    else
        textView_->resignFirstResponder();
}

std::string XQLiveApplyConsultingView::questionInput() const
{
    return textView_->text();
}

void XQLiveApplyConsultingView::setQuestionInput(const std::string& text)
{
    textView_->setText(text);
    // Updates the hint itself instead of counting on textViewDidChange to be called for text set
    // from code.
    hintLabel_->setHidden(!text.empty());
}

void XQLiveApplyConsultingView::textViewDidChange(kit::TextView&)
{
    // Tests for an empty text without trimming, so a single space already hides the hint.
    hintLabel_->setHidden(!textView_->text().empty());
}

void XQLiveApplyConsultingView::applyTaped()
{
    // The added coin cannot be negative since setTotal keeps the total at or above the price: a
    // total of 90 at a price of 30 sends 60. The text goes out as typed, also when it is empty.
    if (auto owner = delegate.lock())
        owner->liveApplyConsultingViewDidApply(textView_->text(), questionModel_, total_ - questionModel_.amount);
}
