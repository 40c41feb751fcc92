/*
 * Puts up a modal card or bottom sheet made from a title, a message, text fields and actions, and
 * runs the chosen action once the modal is gone. loadView makes one button per action, so actions
 * must be added before the view loads; from then on actions_ and buttons_ share indices. Each
 * layout pass empties the card and fills it again from those lists, which lets it reorder rows
 * without touching the indices. A button tap and a call to tapActionAtIndex take the same path:
 * finishing_ is set, finish takes down the window or the presentation, and then the handler runs.
 */
#include "kit/ui/AlertController.h"

#include <algorithm>

#include "kit/base/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetRowHeight = 57;
constexpr double kSheetMargin = 8;
const Color kCardColor = Color::fromRGB255(248, 248, 248);
const Color kHairline = Color::fromRGB255(219, 219, 223);
const Color kActionBlue = Color::fromRGB255(0, 122, 255);
const Color kDestructiveRed = Color::fromRGB255(255, 59, 48);

// Zero lines means no line limit, so the text wraps at the given width and is measured against a
// height far above what a label needs. The frame comes back at the origin; callers keep its height
// and set the position.
std::shared_ptr<Label> makeLabel(const std::string& text, const Font& font, const Color& color, double width)
{
    auto label = Label::create();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    Size s = label->sizeThatFits({width, 10000});
    label->setFrame({0, 0, width, s.height});
    return label;
}

std::shared_ptr<View> hairline(const Rect& frame)
{
    auto line = View::create(frame);
    line->setBackgroundColor(kHairline);
    return line;
}

// The alert's root view: lays out the card whenever its size is set.
class AlertRootView final : public View {
public:
    using View::View;
    // Set by loadView with a weak reference to the controller: the controller holds this view, so
    // a strong one would keep both alive forever.
    std::function<void()> onLayout;

protected:
    void layoutSubviews() override
    {
        if (onLayout)
            onLayout();
    }
};

} // namespace

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::string title, AlertActionStyle style, Handler handler)
{
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message,
                                                                           AlertControllerStyle preferredStyle)
{
    return kit::create<AlertController>(std::move(title), std::move(message), preferredStyle);
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style)
{
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    modalTransitionStyle = ModalTransitionStyle::crossDissolve;
}

AlertController::~AlertController() = default;

// Null is ignored. The single cancel action is a rule the layouts rely on: layoutSheet remembers
// one cancel index, so a second such action would get no place on the sheet.
void AlertController::addAction(const std::shared_ptr<AlertAction>& action)
{
    if (!action)
        return;
    if (action->style() == AlertActionStyle::cancel)
        for (const auto& a : actions_)
            if (a->style() == AlertActionStyle::cancel) {
                log::error("alert controller: only one action of the cancel style is allowed");
                return;
            }
    actions_.push_back(action);
}

void AlertController::addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure)
{
    if (style_ != AlertControllerStyle::alert) {
        log::error("alert controller: text fields are only for the alert style");
        return;
    }
    auto field = TextField::create({0, 0, kAlertWidth - 32, 24});
    field->setFont(Font::systemFont(13));
    field->setBackgroundColor(Color::whiteColor());
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(kHairline);
    // Runs after the defaults are set, so the caller can override font, colours and border. The
    // frame is not the caller's to choose, as layoutAlert sets it again on each pass.
    if (configure)
        configure(*field);
    textFields_.push_back(field);
}

void AlertController::loadView()
{
    Rect screen = Screen::mainScreen().bounds();
    auto root = kit::create<AlertRootView>(screen);
    root->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    root->setBackgroundColor(Color::fromRGBA(0, 0, 0, 0.4));
    card_ = View::create();
    card_->setBackgroundColor(kCardColor);
    card_->layer().setCornerRadius(13);
    card_->setClipsToBounds(true);
    root->addSubview(card_);
    // Loading the view again must not leave old buttons behind, because button i has to stand for
    // action i.
    buttons_.clear();
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(weak_from_this().lock());
    root->onLayout = [weak] {
        if (auto self = weak.lock())
            self->viewWillLayoutSubviews();
    };
    // The enabled state is copied to the button once, here. tapActionAtIndex asks the action
    // itself again, so a disabled action does not run whatever its button shows.
    for (size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        auto button = Button::buttonWithType(Button::Type::custom);
        button->setTitle(action->title(), ControlState::normal);
        Color color = action->style() == AlertActionStyle::destructive ? kDestructiveRed : kActionBlue;
        button->setTitleColor(color, ControlState::normal);
        button->setTitleColor(Color::fromRGB255(170, 170, 175), ControlState::disabled);
        bool bold = action->style() == AlertActionStyle::cancel;
        double size = style_ == AlertControllerStyle::alert ? 17 : 20;
        button->titleLabel()->setFont(bold ? Font::boldSystemFont(size) : Font::systemFont(size));
        button->setEnabled(action->isEnabled());
        button->setTag(int64_t(i));
        // The button is held by the controller, so its target captures the controller weakly to
        // avoid a cycle. The index is the action's place in actions_, not its place on screen.
        button->addTarget(
            [weak, i] {
                if (auto self = weak.lock())
                    self->tapActionAtIndex(i);
            },
            ControlEvents::touchUpInside);
        buttons_.push_back(button);
    }
    setView(root);
}

void AlertController::viewWillLayoutSubviews()
{
    if (style_ == AlertControllerStyle::alert)
        layoutAlert();
    else
        layoutSheet();
}

// Stacks the content from the top with y as the running height, then centres the card using the
// final y. A title 21 high with no message, no fields and two buttons gives 20 + 21 + 20 + 44.5 =
// 105.5; on a view 320 wide the card starts at x = 25.
void AlertController::layoutAlert()
{
    // Loops over a copy, because removing a view changes the card's own list of subviews.
    for (const auto& v : std::vector<std::shared_ptr<View>>(card_->subviews()))
        v->removeFromSuperview();
    double y = 20;
    double inner = kAlertWidth - 32;
    if (title_ && !title_->empty()) {
        auto label = makeLabel(*title_, Font::boldSystemFont(17), Color::blackColor(), inner);
        label->setFrame({16, y, inner, label->frame().size.height});
        card_->addSubview(label);
        y += label->frame().size.height;
    }
    if (message_ && !message_->empty()) {
        y += title_ && !title_->empty() ? 4 : 0;
        auto label = makeLabel(*message_, Font::systemFont(13), Color::blackColor(), inner);
        label->setFrame({16, y, inner, label->frame().size.height});
        card_->addSubview(label);
        y += label->frame().size.height;
    }
    for (size_t i = 0; i < textFields_.size(); ++i) {
        // The gap of 16 comes before the first field only; the fields themselves touch, 24 high
        // each.
        y += i == 0 ? 16 : 0;
        textFields_[i]->setFrame({16, y, inner, 24});
        card_->addSubview(textFields_[i]);
        y += 24;
    }
    y += 20;
    bool sideBySide = buttons_.size() == 2;
    if (sideBySide) {
        // The cancel action goes on the left.
        size_t left = actions_[1]->style() == AlertActionStyle::cancel ? 1 : 0;
        card_->addSubview(hairline({0, y, kAlertWidth, 0.5}));
        buttons_[left]->setFrame({0, y + 0.5, kAlertWidth / 2, kAlertButtonHeight});
        buttons_[1 - left]->setFrame({kAlertWidth / 2, y + 0.5, kAlertWidth / 2, kAlertButtonHeight});
        card_->addSubview(buttons_[0]);
        card_->addSubview(buttons_[1]);
        // Centred on the middle of the card, from 134.75 to 135.25, and added after the buttons so
        // that it is drawn over their shared edge.
        card_->addSubview(hairline({kAlertWidth / 2 - 0.25, y, 0.5, kAlertButtonHeight + 0.5}));
        y += kAlertButtonHeight + 0.5;
    } else {
        // Any count other than two is stacked in full-width rows: the other actions in the order
        // added, then the cancel action. Three actions add 3 * 44.5 = 133.5 to the height; none
        // adds nothing.
        std::vector<size_t> order;
        for (size_t i = 0; i < actions_.size(); ++i)
            if (actions_[i]->style() != AlertActionStyle::cancel)
                order.push_back(i);
        for (size_t i = 0; i < actions_.size(); ++i)
            if (actions_[i]->style() == AlertActionStyle::cancel)
                order.push_back(i);
        for (size_t i : order) {
            card_->addSubview(hairline({0, y, kAlertWidth, 0.5}));
            buttons_[i]->setFrame({0, y + 0.5, kAlertWidth, kAlertButtonHeight});
            card_->addSubview(buttons_[i]);
            y += kAlertButtonHeight + 0.5;
        }
    }
    Rect b = view()->bounds();
    card_->setFrame({(b.size.width - kAlertWidth) / 2, (b.size.height - y) / 2, kAlertWidth, y});
}

// Measures the main card from its top down, then places it from the bottom edge up. With no
// header, two actions and a cancel action, y is 57 + 0.5 + 57 = 114.5; in a view 568 high the
// card's top is 568 - 8 - 65 - 114.5 = 380.5. It ends at 495, which leaves a gap of 8 above the
// cancel card at 503.
void AlertController::layoutSheet()
{
    for (const auto& v : std::vector<std::shared_ptr<View>>(card_->subviews()))
        v->removeFromSuperview();
    Rect b = view()->bounds();
    double width = b.size.width - 2 * kSheetMargin;
    double y = 0;
    bool header = (title_ && !title_->empty()) || (message_ && !message_->empty());
    if (header) {
        y = 14;
        Color grey = Color::fromRGB255(143, 143, 143);
        if (title_ && !title_->empty()) {
            auto label = makeLabel(*title_, Font::boldSystemFont(13), grey, width - 32);
            label->setFrame({16, y, width - 32, label->frame().size.height});
            card_->addSubview(label);
            y += label->frame().size.height;
        }
        if (message_ && !message_->empty()) {
            y += title_ && !title_->empty() ? 4 : 0;
            auto label = makeLabel(*message_, Font::systemFont(13), grey, width - 32);
            label->setFrame({16, y, width - 32, label->frame().size.height});
            card_->addSubview(label);
            y += label->frame().size.height;
        }
        y += 14;
    }
    std::optional<size_t> cancel;
    // With a header the first row needs a hairline above it too; without one the row starts flush
    // with the card's top.
    bool first = !header;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() == AlertActionStyle::cancel) {
            cancel = i;
            continue;
        }
        if (!first)
            card_->addSubview(hairline({0, y, width, 0.5}));
        y += first ? 0 : 0.5;
        first = false;
        buttons_[i]->setFrame({0, y, width, kSheetRowHeight});
        card_->addSubview(buttons_[i]);
        y += kSheetRowHeight;
    }
    double cancelHeight = cancel ? kSheetRowHeight + kSheetMargin : 0;
    double top = b.size.height - kSheetMargin - cancelHeight - y;
    card_->setFrame({kSheetMargin, top, width, y});
    // A sheet with nothing but a cancel action has an empty main card, which is hidden.
    card_->setHidden(y <= 0);
    if (cancel) {
        // Made on the first pass that needs it and then reused. The clearing at the top of this
        // method touches card_ only, so the cancel button stays in its own card between passes.
        if (!cancelCard_) {
            cancelCard_ = View::create();
            cancelCard_->setBackgroundColor(Color::whiteColor());
            cancelCard_->layer().setCornerRadius(13);
            cancelCard_->setClipsToBounds(true);
        }
        view()->addSubview(cancelCard_);
        cancelCard_->setFrame({kSheetMargin, b.size.height - kSheetMargin - kSheetRowHeight, width, kSheetRowHeight});
        buttons_[*cancel]->setFrame({0, 0, width, kSheetRowHeight});
        cancelCard_->addSubview(buttons_[*cancel]);
    }
}

// Does nothing when the window is already up. While shown, the controller holds itself through
// selfWhileShown_, so the caller may drop its reference; finish breaks that cycle.
void AlertController::showInOwnWindow()
{
    if (window_)
        return;
    window_ = Window::create(Screen::mainScreen().bounds());
    window_->setWindowLevel(Window::levelAlert);
    window_->setBackgroundColor(Color::clearColor());
    selfWhileShown_ = kit::sharedFrom(this);
    window_->setRootViewController(selfWhileShown_);
    window_->makeKeyAndVisible();
    // The fields join the card only in layoutAlert, so layout is forced now, before the first
    // field is asked to take the focus.
    view()->setNeedsLayout();
    window_->layoutIfNeeded();
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
}

// Takes the alert down by whichever way it was shown, then calls `then`. An alert that is not on
// screen calls it at once.
void AlertController::finish(std::function<void()> then)
{
    // Dropping the window and selfWhileShown_ may release the last other reference, and members
    // are still used after that.
    auto keep = kit::sharedFrom(this);
    // Asking first avoids loading a view merely to end editing in it.
    if (isViewLoaded())
        endEditing(*view(), true);
    if (window_) {
        // window_ and finishing_ are cleared before `then` runs, so the callback sees an alert
        // that is no longer shown and may show it again.
        auto window = window_;
        window_.reset();
        window->setHidden(true);
        window->setRootViewController(nullptr);
        selfWhileShown_.reset();
        finishing_ = false;
        if (then)
            then();
        return;
    }
    if (presentingViewController()) {
        // The dismissal may end later, so the callback keeps the controller alive, and finishing_
        // stays set until then to block further taps.
        dismissViewController(true, [keep, then] {
            keep->finishing_ = false;
            if (then)
                then();
        });
        return;
    }
    finishing_ = false;
    if (then)
        then();
}

// Ignores an index out of range, a disabled action and any tap while a dismissal is under way, so
// a quick double tap runs the handler once.
void AlertController::tapActionAtIndex(size_t index)
{
    if (finishing_ || index >= actions_.size() || !actions_[index]->isEnabled())
        return;
    finishing_ = true;
    // The callback holds the action itself rather than an index, so the handler does not depend on
    // the controller or its list.
    auto action = actions_[index];
    finish([action] {
        if (action->handler())
            action->handler()(*action);
    });
}

// When a dismissal is already under way this returns without calling `completion`.
void AlertController::dismissWithoutAction(std::function<void()> completion)
{
    if (finishing_)
        return;
    finishing_ = true;
    finish(std::move(completion));
}

} // namespace kit
