/*
 * Wraps a text field in a bar and reports what happens in it to one weakly held delegate. setup
 * builds the tree: a content view holding the background and the field; the cancel button joins at
 * its first showing. Field events travel two ways, through the FieldDelegate adapter for questions
 * and editing steps and through an editingChanged target for text changes, while the cancel button
 * has a target of its own. Text, placeholder and responder calls go straight to field_, so setup
 * must have run before them.
 */
#include "kit/ui/SearchBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

namespace kit {

// Turns the field's delegate calls into the bar's.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override
    {
        // With no delegate, or one already gone, the answer is yes, so a bare bar can still be
        // edited. The locked pointer keeps the delegate alive until the call returns.
        auto d = bar_->delegate_.lock();
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto d = bar_->delegate_.lock())
            d->searchBarTextDidBeginEditing(*bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        auto d = bar_->delegate_.lock();
        return !d || d->searchBarShouldEndEditing(*bar_);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto d = bar_->delegate_.lock())
            d->searchBarTextDidEndEditing(*bar_);
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override
    {
        auto d = bar_->delegate_.lock();
        return !d || d->shouldChangeTextInRange(*bar_, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        // The return key counts as the search button. The field gets true whether or not a
        // delegate was there to hear it.
        if (auto d = bar_->delegate_.lock())
            d->searchBarSearchButtonClicked(*bar_);
        return true;
    }

private:
    SearchBar* bar_;
};

std::shared_ptr<SearchBar> SearchBar::create(const Rect& frame)
{
    return kit::create<SearchBar>(frame);
}

SearchBar::SearchBar(const Rect& frame) : View(frame) {}

void SearchBar::setup()
{
    View::setup();
    content_ = View::create(bounds());
    background_ = View::create(bounds());
    background_->setBackgroundColor(barTint_);
    field_ = TextField::create();
    field_->setBackgroundColor(Color::whiteColor());
    field_->layer().setCornerRadius(5);
    field_->setFont(Font::systemFont(14));
    field_->setReturnKeyType(ReturnKeyType::search);
    field_->setClearButtonMode(TextFieldViewMode::whileEditing);
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_->setDelegate(fieldDelegate_);
    // The background goes in before the field, so it lies behind it.
    addSubview(content_);
    content_->addSubview(background_);
    content_->addSubview(field_);
    // The bar owns its field; the target goes in the destructor, so `this` never dangles.
    changeTarget_ = field_->addTarget(
        [this] {
            if (auto d = delegate_.lock())
                d->textDidChange(*this, field_->text());
        },
        ControlEvents::editingChanged);
    // Made at its size (a title view of a navigation bar keeps it): the field is placed by the first
    // layout all the same.
    setNeedsLayout();
}

// searchField() hands out shared ownership, so the field can outlive the bar. The adapter and the
// editingChanged closure both hold a raw pointer to the bar, so both are detached here before the
// members go.
SearchBar::~SearchBar()
{
    field_->setDelegate({});
    field_->removeTarget(changeTarget_);
}

const std::string& SearchBar::text() const
{
    return field_->text();
}

void SearchBar::setText(std::string text)
{
    field_->setText(std::move(text));
}

// The shift is made with a left view as wide as `points`; zero or less removes that view.
// textAdjustment_ keeps the value as given, even a negative one.
void SearchBar::setSearchTextHorizontalAdjustment(double points)
{
    textAdjustment_ = points;
    if (points <= 0) {
        field_->setLeftView(nullptr);
        field_->setLeftViewMode(TextFieldViewMode::never);
    } else {
        // A clear spacer in front of the text takes the room.
        auto spacer = View::create({0, 0, points, 1});
        spacer->setUserInteractionEnabled(false);
        field_->setLeftView(spacer);
        field_->setLeftViewMode(TextFieldViewMode::always);
    }
    field_->setNeedsLayout();
    field_->setNeedsDisplay();
}

const std::string& SearchBar::placeholder() const
{
    return field_->placeholder();
}

void SearchBar::setPlaceholder(std::string placeholder)
{
    field_->setPlaceholder(std::move(placeholder));
}

namespace {
std::optional<Color>& cancelAppearance()
{
    static std::optional<Color> color;
    return color;
}
} // namespace

// Reaches only the cancel buttons made after the call: setShowsCancelButton reads the value once,
// as it makes the button.
void SearchBar::setAppearanceCancelButtonTintColor(std::optional<Color> color)
{
    cancelAppearance() = color;
}

std::optional<Color> SearchBar::appearanceCancelButtonTintColor()
{
    return cancelAppearance();
}

// The button is made at the first showing and then kept, so later calls only flip its hidden flag
// and its target is added once. Hiding before any showing makes no button.
void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    (void)animated;
    showsCancelButton_ = shows;
    if (shows && !cancelButton_) {
        cancelButton_ = Button::buttonWithType(Button::Type::system);
        cancelButton_->setTitle(std::string("取消"), ControlState::normal);
        cancelButton_->titleLabel()->setFont(Font::systemFont(16));
        if (auto tint = appearanceCancelButtonTintColor())
            cancelButton_->setTintColor(*tint);
        // The bar owns the button and the button keeps this closure, so a strong pointer here
        // would hold the bar alive in a cycle.
        std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(weak_from_this().lock());
        cancelButton_->addTarget(
            [weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (auto d = self->delegate_.lock())
                    d->searchBarCancelButtonClicked(*self);
            },
            ControlEvents::touchUpInside);
        content_->addSubview(cancelButton_);
    }
    if (cancelButton_)
        cancelButton_->setHidden(!shows);
    // The field's width depends on showsCancelButton_, so it must be laid out again after either
    // change.
    setNeedsLayout();
}

void SearchBar::setSearchBarStyle(SearchBarStyle style)
{
    style_ = style;
    // The background is hidden, not removed, so a tint set under the minimal style shows once the
    // style changes back.
    background_->setHidden(style == SearchBarStyle::minimal);
}

void SearchBar::setBarTintColor(const Color& color)
{
    barTint_ = color;
    background_->setBackgroundColor(color);
}

void SearchBar::setKeyboardType(KeyboardType type)
{
    field_->setKeyboardType(type);
}

bool SearchBar::becomeFirstResponder()
{
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return field_->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return field_->isFirstResponder();
}

Size SearchBar::sizeThatFits(Size size) const
{
    return {size.width, 44};
}

// `right` is where the field must end. In a 320 by 44 bar without the button it is 312, so the
// field runs from 8 for 304 points. With the button, which starts at 268, it is 264: the field is
// 256 wide and stops 4 points short of the button.
void SearchBar::layoutSubviews()
{
    Rect b = bounds();
    content_->setFrame(b);
    // The background is a child of content_, so it takes content_'s bounds, not its frame.
    background_->setFrame(content_->bounds());
    double right = b.size.width - 8;
    if (cancelButton_ && showsCancelButton_) {
        double w = 48;
        cancelButton_->setFrame({b.size.width - w - 4, 0, w, b.size.height});
        right = b.size.width - w - 8;
    }
    // A bar too narrow for the margins gives a field of width 0, not a negative one.
    field_->setFrame({8, (b.size.height - 28) / 2, std::max(0.0, right - 8), 28});
}

} // namespace kit
