/*
 * Lays a number out as single-digit labels held together by constraints and animates an increase
 * by moving those constraints. Setting a number rebuilds the whole row at once, while an increase
 * works out digit by digit what changes and hands the list to one shared animation. Four vectors
 * run in parallel, indexed from the units: the visible labels, the incoming labels, the top
 * constraints and the width constraints. A generation counter ties a running roll to the row it
 * started on.
 */
#include "View/Base/XQTurnNumberView.h"

#include <string>

#include "kit/base/Text.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// Drops the `index` lowest digits and takes the remainder: for 472 and index 1, 472 becomes 47 and
// the result is 7. Positions above the highest digit give 0.
int64_t digitAt(int64_t number, size_t index)
{
    for (size_t i = 0; i < index; ++i)
        number /= 10;
    return number % 10;
}

// Divides once more than digitAt, so the digit at `index` itself is gone too: 472 with index 1
// leaves 4, which is true, and with index 2 leaves 0, which is false.
bool hasDigitsBeyond(int64_t number, size_t index)
{
    for (size_t i = 0; i <= index; ++i)
        number /= 10;
    return number > 0;
}

} // namespace

std::shared_ptr<XQTurnNumberView> XQTurnNumberView::makeWithNum(int64_t num)
{
    return kit::create<XQTurnNumberView>(num);
}

XQTurnNumberView::XQTurnNumberView(int64_t num) : kit::View(kit::Rect{}), number_(num)
{
    // The font has its default from the member initialiser by now, so measuring works here.
    fontSize_ = measure("0");
}

void XQTurnNumberView::setup()
{
    kit::View::setup();
    buildDigits();
}

// Asks a temporary label, which never joins the view, for its natural size in the current font.
kit::Size XQTurnNumberView::measure(const std::string& text) const
{
    auto label = kit::Label::create();
    label->setFont(font_);
    label->setText(text);
    return label->intrinsicContentSize();
}

void XQTurnNumberView::setFont(const kit::Font& font)
{
    font_ = font;
    for (auto& label : digitLables_)
        label->setFont(font);
    for (auto& label : aniDigitLabels_)
        label->setFont(font);
    fontSize_ = measure("0");
}

void XQTurnNumberView::setTextColor(const kit::Color& color)
{
    textColor_ = color;
    for (auto& label : digitLables_)
        label->setTextColor(color);
    for (auto& label : aniDigitLabels_)
        label->setTextColor(color);
}

std::shared_ptr<kit::Label> XQTurnNumberView::makeDigitLabel(const std::string& text) const
{
    auto label = kit::Label::create();
    label->setFont(font_);
    label->setTextColor(textColor_);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setText(text);
    return label;
}

// New labels are appended whatever `index` says, so positions must be asked for in order from 0
// without gaps. `previous` is the label of the next lower digit, which stands to the right; null
// means the units, which sit at the view's right edge.
XQTurnNumberView::DigitPair XQTurnNumberView::digitPair(size_t index, const std::shared_ptr<kit::Label>& previous)
{
    if (index < digitLables_.size())
        return {digitLables_[index], aniDigitLabels_[index]};

    auto digit = makeDigitLabel(" ");
    auto incoming = makeDigitLabel("0");
    addSubview(digit);
    addSubview(incoming);
    digitLables_.push_back(digit);
    aniDigitLabels_.push_back(incoming);

    auto self = shared_from_this();
    std::shared_ptr<kit::BuiltConstraint> top;
    kit::makeConstraints(digit, [&](kit::ConstraintMaker& make) {
        if (previous)
            make.right().equalTo(kit::leftAnchor(previous));
        else
            make.right().equalTo(self);
    });
    // Built apart from the other constraints so that the handle can be kept: roll() shifts the
    // digit through it.
    auto built = kit::makeConstraints(digit, [&](kit::ConstraintMaker& make) { make.top().equalTo(self); });
    topConstraints_.push_back(built.front());
    // No fixed width until the first roll; the empty entry keeps this vector in step with the
    // others.
    widthConstraints_.push_back(nullptr);
    // The incoming label hangs from the bottom of the visible one, so moving the visible label's
    // top carries both.
    kit::makeConstraints(incoming, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(digit));
        make.left().equalTo(kit::leftAnchor(digit));
        make.right().equalTo(kit::rightAnchor(digit));
    });

    // Only the leading digit may be tied to the view's left edge, which is what gives the view its
    // width. The tie therefore moves to the new leftmost label; leaving the old one would pin two
    // digits to the same edge.
    if (leftConstraint_)
        leftConstraint_->uninstall();
    leftConstraint_ = kit::makeConstraints(digit, [&](kit::ConstraintMaker& make) {
                          make.left().equalTo(self);
                      }).front();
    return {digit, incoming};
}

void XQTurnNumberView::buildDigits()
{
    // Position 0 exists even for the number 0. For larger numbers the loop below reuses it and
    // overwrites the text: 305 writes 5, then 0, then 3, from right to left.
    digitPair(0, nullptr).digit->setText("0");
    // Hides the incoming labels, which wait just below the visible row.
    setClipsToBounds(true);
    if (number_ >= 1) {
        std::shared_ptr<kit::Label> previous;
        size_t index = 0;
        for (int64_t rest = number_; rest > 0; rest /= 10, ++index) {
            auto pair = digitPair(index, previous);
            pair.digit->setText(kit::integerText(rest % 10));
            previous = pair.digit;
        }
    }
    // An empty view filling this one fixes the height at one digit, since the digit labels are
    // tied to the top edge but not to the bottom.
    auto spacer = kit::View::create();
    spacer->setUserInteractionEnabled(false);
    addSubview(spacer);
    double height = fontSize_.height;
    kit::makeConstraints(spacer, [&](kit::ConstraintMaker& make) {
        make.edges().equalTo(shared_from_this());
        make.height().equalTo(height);
    });
}

void XQTurnNumberView::rebuild()
{
    // Makes the completion of a roll still running return early, as the labels it captured are
    // about to be removed.
    ++generation_;
    // Walks a copy of the list, because removing a child changes the original.
    auto children = subviews();
    for (auto& child : children)
        child->removeFromSuperview();
    digitLables_.clear();
    aniDigitLabels_.clear();
    topConstraints_.clear();
    widthConstraints_.clear();
    leftConstraint_ = nullptr;
    buildDigits();
}

void XQTurnNumberView::setNumber(int64_t number)
{
    number_ = number;
    rebuild();
}

void XQTurnNumberView::roll(const std::vector<Roll>& rolls)
{
    // Every changed digit rolls in one animation: a roll started on its own would be cut short by the
    // layout of a later position (a new leading digit widens the view and moves the lower digits).
    struct Step {
        std::shared_ptr<kit::Label> digit;
        std::shared_ptr<kit::BuiltConstraint> top;
        size_t index;
        std::string text;
        double width;
    };
    std::vector<Step> steps;
    for (const Roll& roll : rolls) {
        std::string text = kit::integerText(roll.digit);
        aniDigitLabels_[roll.index]->setText(text);
        steps.push_back({digitLables_[roll.index], topConstraints_[roll.index], roll.index, text, measure(text).width});
    }
    kit::removeAllAnimations(layer());

    std::weak_ptr<View> weak = weak_from_this();
    double height = fontSize_.height;
    kit::ViewAnimation::animateWithDuration(
        kRollDuration,
        [&] {
            for (const Step& step : steps) {
                // Lifts the digit by one digit height, which brings the incoming label exactly
                // into its place.
                step.top->offset(-height);
                auto& widthConstraint = widthConstraints_[step.index];
                if (widthConstraint)
                    widthConstraint->uninstall();
                double width = step.width;
                // Digits can differ in width, so the position takes the width of the digit it
                // rolls to, replacing the one from an earlier roll.
                widthConstraint = kit::makeConstraints(step.digit, [&](kit::ConstraintMaker& make) {
                                      make.width().equalTo(width);
                                  }).front();
            }
            // Constraint changes move nothing by themselves; laying out inside the block is what
            // makes them animate.
            layoutIfNeeded();
        },
        [weak, steps, generation = generation_](bool) {
            auto self = std::static_pointer_cast<XQTurnNumberView>(weak.lock());
            if (!self || self->generation_ != generation)
                return;
            // Writes the new digit into the visible label and drops it back to offset 0. The
            // picture stays the same, so this swap must not animate, and the position is ready for
            // the next roll.
            kit::ViewAnimation::performWithoutAnimation([&] {
                for (const Step& step : steps) {
                    step.digit->setText(step.text);
                    step.top->offset(0);
                }
                self->layoutIfNeeded();
            });
        });
}

// Adds as on paper, from the units up. For 95 + 7: 5 + 7 = 12 rolls the units to 2 and carries 1,
// 9 + 1 = 10 rolls the tens to 0 and carries 1, and a new position rolls to 1, giving 102.
void XQTurnNumberView::increase(int64_t amount)
{
    if (amount <= 0) {
        number_ += amount;
        return;
    }
    int64_t carry = 0;
    std::vector<Roll> rolls;
    std::shared_ptr<kit::Label> previous;
    for (size_t i = 0;; ++i) {
        bool isNew = i >= digitLables_.size();
        auto pair = digitPair(i, previous);
        int64_t cur = digitAt(number_, i);
        int64_t inc = digitAt(amount, i);
        int64_t sum = cur + inc + carry;
        // A position with nothing to add and no carry keeps its digit and doesn't roll. If it is
        // new, its label still holds a space and gets a plain 0: 5 + 100 creates the tens this way
        // and rolls only the hundreds.
        if (inc > 0 || carry > 0)
            rolls.push_back({i, sum % 10});
        else if (isNew)
            pair.digit->setText("0");
        carry = sum / 10;
        previous = pair.digit;
        // Stops once the amount has no higher digits and nothing is carried; digits of the old
        // number above that stay untouched.
        if (!hasDigitsBeyond(amount, i) && sum < 10)
            break;
    }
    if (!rolls.empty())
        roll(rolls);
    // Updated last, because the loop reads the old digits from number_.
    number_ += amount;
}
