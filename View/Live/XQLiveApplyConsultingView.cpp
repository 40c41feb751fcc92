/*
 * Runs the form for asking a paid question: text, a stepped amount and a submit button. The
 * offered amount has no field of its own; the stepper and the submit step parse it out of the cost
 * label, and showAmount writes it back. questionModel_.amount is the floor that the stepper and
 * the submitted difference are measured from. Typing and setQuestionInput both end in
 * refreshCounting, which alone decides whether the submit button takes taps. Results leave through
 * the weak delegate.
 */
#include "View/Live/XQLiveApplyConsultingView.h"

#include <charconv>

#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr kit::Color kPanelBackground = kit::Color::fromHex(0x191A1E);
constexpr kit::Color kApplyColor = kit::Color::fromHex(0x00DBDB);
constexpr kit::Color kCostColor = kit::Color::fromHex(0x8EFFFF);
} // namespace

std::shared_ptr<XQLiveApplyConsultingView> XQLiveApplyConsultingView::initWithRoom(const ATRoomModel& room)
{
    return kit::create<XQLiveApplyConsultingView>(room);
}

XQLiveApplyConsultingView::XQLiveApplyConsultingView(ATRoomModel room) : roomModel_(std::move(room)) {}

void XQLiveApplyConsultingView::setup()
{
    kit::View::setup();
    setFrame({0, 0, kScreenSize().width, kPanelHeight});
    setBackgroundColor(kPanelBackground);
    auto self = std::static_pointer_cast<XQLiveApplyConsultingView>(shared_from_this());

    inputQuestionView_ = kit::TextView::create();
    applyButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    costLabel_ = XQIconLabel::create();
    reduceButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    appendButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    wordsLimitLabel_ = kit::Label::create();
    // The casts give the braced list one element type, which the loop needs to deduce it. The
    // counter comes last so that it lies over the text box. Calling cancelButton() here also
    // creates that button.
    for (const auto& view : {std::static_pointer_cast<kit::View>(inputQuestionView_),
                             std::static_pointer_cast<kit::View>(applyButton_), std::static_pointer_cast<kit::View>(costLabel_),
                             std::static_pointer_cast<kit::View>(reduceButton_),
                             std::static_pointer_cast<kit::View>(appendButton_),
                             std::static_pointer_cast<kit::View>(cancelButton()),
                             std::static_pointer_cast<kit::View>(wordsLimitLabel_)})
        addSubview(view);

    inputQuestionView_->setBackgroundColor(kit::Color::whiteColor());
    inputQuestionView_->layer().setCornerRadius(1.5);
    inputQuestionView_->setClipsToBounds(true);
    inputQuestionView_->setFont(XQTheme::fontRegular(15));
    inputQuestionView_->setTextColor(XQTheme::black);
    inputQuestionView_->setTintColor(XQTheme::theme);
    // Typing reaches the counter only through this link, as textViewDidChange.
    inputQuestionView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));

    applyButton_->setTitle("提问", kit::ControlState::normal);
    applyButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    applyButton_->titleLabel()->setFont(XQTheme::fontMedium(17));
    applyButton_->setBackgroundColor(kApplyColor);
    applyButton_->layer().setCornerRadius(1.5);
    applyButton_->setClipsToBounds(true);

    reduceButton_->setImage(kit::Image::named("232_reduce"), kit::ControlState::normal);
    reduceButton_->setImage(kit::Image::named("232_reduce_disable"), kit::ControlState::disabled);
    // The amount starts at the price, so there is nothing to take off yet; append turns the button
    // on.
    reduceButton_->setEnabled(false);
    appendButton_->setImage(kit::Image::named("232_append"), kit::ControlState::normal);

    costLabel_->setIconNamed("23_icon_coin");
    costLabel_->label()->setTextColor(kCostColor);
    costLabel_->label()->setFont(XQTheme::fontMedium(16));
    // Until setQuestionModel is called, this is the amount of a default-built record. It needs
    // costLabel_, which is why the label is created first.
    showAmount(questionModel_.amount);

    wordsLimitLabel_->setFont(XQTheme::fontLight(11));
    wordsLimitLabel_->setTextColor(XQTheme::lightGrayText);
    wordsLimitLabel_->setText("0/30");

    // The hint is a child of the text box, so its frame counts from the box's corner, and
    // refreshCounting can take it out and put it back.
    inputQuestionView_->addSubview(placeHolderLabel());

    kit::makeConstraints(inputQuestionView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(self).offset(15);
        make.left().equalTo(self).offset(edgeMargin_);
        make.right().equalTo(self).offset(-edgeMargin_);
        make.height().equalTo(58.0);
    });
    kit::makeConstraints(applyButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{55, 35});
        make.top().equalTo(kit::bottomAnchor(inputQuestionView_)).offset(15);
        make.right().equalTo(self).offset(-10);
    });
    kit::makeConstraints(reduceButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(20);
        make.top().equalTo(kit::bottomAnchor(inputQuestionView_)).offset(20);
    });
    kit::makeConstraints(costLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(reduceButton_)).offset(16);
        make.centerY().equalTo(applyButton_);
    });
    kit::makeConstraints(appendButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(costLabel_)).offset(16);
        make.centerY().equalTo(applyButton_);
    });
    kit::makeConstraints(wordsLimitLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(inputQuestionView_).offset(-10);
        make.bottom().equalTo(inputQuestionView_).offset(-10);
    });
    // On a screen 375 wide the submit button spans 310 to 365, so this area spans 180 to 300. It
    // runs from 78 to 123 down the panel and ends level with the submit button (88 to 123).
    kit::makeConstraints(cancelButton(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(inputQuestionView_)).offset(5);
        make.left().equalTo(self).offset(180);
        make.right().equalTo(kit::leftAnchor(applyButton_)).offset(-10);
        make.height().equalTo(45.0);
    });

    std::weak_ptr<XQLiveApplyConsultingView> weak = self;
    // Turns a member function into a button callback. The panel owns the buttons, so the callback
    // holds it weakly; the locked pointer keeps the panel alive until the member returns.
    auto action = [weak](void (XQLiveApplyConsultingView::*member)()) {
        return [weak, member] {
            if (auto panel = weak.lock())
                (panel.get()->*member)();
        };
    };
    reduceButton_->addTarget(action(&XQLiveApplyConsultingView::reduce), kit::ControlEvents::touchUpInside);
    appendButton_->addTarget(action(&XQLiveApplyConsultingView::append), kit::ControlEvents::touchUpInside);
    applyButton_->addTarget(action(&XQLiveApplyConsultingView::commitAppliedQuestion), kit::ControlEvents::touchUpInside);
    cancelButton()->addTarget(action(&XQLiveApplyConsultingView::cancelTaped), kit::ControlEvents::touchUpInside);
}

const std::shared_ptr<kit::Button>& XQLiveApplyConsultingView::cancelButton()
{
    // Made on first use and then kept, so the view added in setup and the one callers get are the
    // same object.
    if (!cancelButton_)
        cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    return cancelButton_;
}

const std::shared_ptr<kit::Label>& XQLiveApplyConsultingView::placeHolderLabel()
{
    // Also made once, so refreshCounting removes and adds back the same label and can test its
    // superview.
    if (!placeHolderLabel_) {
        placeHolderLabel_ = kit::Label::create({10, 7, 150, 16});
        placeHolderLabel_->setFont(XQTheme::fontRegular(15));
        placeHolderLabel_->setTextColor(XQTheme::lightGrayText);
        placeHolderLabel_->setText("请简单描述想问的问题");
        // Lets a tap on the hint reach the text box under it.
        placeHolderLabel_->setUserInteractionEnabled(false);
    }
    return placeHolderLabel_;
}

// --- Price and stepper ----------------------------------------------------------------------------------

void XQLiveApplyConsultingView::showAmount(int64_t amount)
{
    // The text must stay plain digits: a unit or a thousands separator would make offeredAmount
    // return none and stop the stepper and the submit step.
    costLabel_->updateTitle(std::to_string(amount));
}

std::optional<int64_t> XQLiveApplyConsultingView::offeredAmount() const
{
    const std::string text = costLabel_->label()->text();
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be one number that fits int64_t. "300" gives 300; "300x" stops before
    // the end, and an empty or overflowing text gives none.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void XQLiveApplyConsultingView::setQuestionModel(const ATGiftModel& model)
{
    questionModel_ = model;
    // Drops whatever was added before: with 500 shown, a new price of 300 shows 300.
    showAmount(model.amount);
}

void XQLiveApplyConsultingView::reduce()
{
    auto amount = offeredAmount();
    // Checked again here because setQuestionModel can bring the amount back to the price while the
    // button is still enabled.
    if (!amount || *amount <= questionModel_.amount)
        return;
    showAmount(*amount - kStep);
    // With a price of 200 and 400 shown, the first tap gives 300 and leaves the button on; the
    // second gives 200 and turns it off. Steps start from the price, so they land on it exactly.
    reduceButton_->setEnabled(*amount - kStep > questionModel_.amount);
}

void XQLiveApplyConsultingView::append()
{
    auto amount = offeredAmount();
    if (!amount)
        return;
    showAmount(*amount + kStep);
    // One step up from the price is enough to make minus usable again.
    reduceButton_->setEnabled(*amount + kStep > questionModel_.amount);
}

// --- The question ----------------------------------------------------------------------------------------

bool XQLiveApplyConsultingView::isFirstRes() const
{
    // The text box is asked directly; the panel keeps no copy of the focus state that could drift.
    return inputQuestionView_->isFirstResponder();
}

void XQLiveApplyConsultingView::setIsFirstRes(bool first)
{
    if (first)
        inputQuestionView_->becomeFirstResponder();
    else
        inputQuestionView_->resignFirstResponder();
}

std::string XQLiveApplyConsultingView::questionInput() const
{
    return inputQuestionView_->text();
}

void XQLiveApplyConsultingView::setQuestionInput(const std::string& text)
{
    inputQuestionView_->setText(text);
    // What the box shows and what the counter and "提问" say stay one.
    refreshCounting();
}

void XQLiveApplyConsultingView::textViewDidChange(kit::TextView&)
{
    refreshCounting();
}

void XQLiveApplyConsultingView::refreshCounting()
{
    // Counts composed characters, not bytes, so "提问" counts as 2 and an accented letter as 1.
    const auto count = static_cast<int64_t>(kit::composedCharacters(inputQuestionView_->text()).size());
    if (count > 0) {
        // Tests the field and not the getter, which would build a hint only to remove it.
        if (placeHolderLabel_)
            placeHolderLabel_->removeFromSuperview();
    } else if (!placeHolderLabel().get()->superview()) {
        inputQuestionView_->addSubview(placeHolderLabel());
    }
    wordsLimitLabel_->setText(std::to_string(count) + "/30");
    // 30 still passes and 31 does not. An empty text passes too, so the delegate has to expect an
    // empty question.
    const bool allowed = count <= kWordsLimit;
    // The limit is applied here alone; commitAppliedQuestion does not count again when it is
    // called directly.
    applyButton_->setUserInteractionEnabled(allowed);
    applyButton_->setBackgroundColor(allowed ? kApplyColor : XQTheme::lightGrayText);
}

void XQLiveApplyConsultingView::commitAppliedQuestion()
{
    const std::string question = inputQuestionView_->text();
    auto amount = offeredAmount();
    // An unreadable amount ends the submit before the analytics event is recorded.
    if (!amount)
        return;
    XQAnalytics::recordEventVersion2Value("live", "addXqllarAskquestion");
    if (auto owner = delegate.lock())
        owner->liveApplyConsultingViewDidApply(question, questionModel_, *amount - questionModel_.amount);
}

void XQLiveApplyConsultingView::cancelTaped()
{
    // The typed text and the amount stay as they are; closing or clearing is up to the delegate.
    if (auto owner = delegate.lock())
        owner->liveApplyConsultingWillCancelInput();
}
