/*
 * Implements a single-line text field: its border, text or placeholder, caret, side views and
 * clear button. The text and selection live in buffer_, and the rect functions derive each part's
 * place from the bounds, so layout and drawing agree. Which side views show depends on the editing
 * state and the text, so changes to either must request layout. The delegate is asked before
 * editing begins or ends, and before text changes, clearing and Return; begin, end and change are
 * then announced by control event and notification.
 */
#include "kit/ui/TextField.h"

#include <algorithm>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Button.h"
#include "kit/ui/Event.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

const Color kPlaceholderColor = Color::fromRGB255(199, 199, 205);
constexpr double kClearButtonSide = 19;

// The platform's clear button: a grey disc with a cross cut out of it (so that a tinted copy keeps
// its cross, and the field's background shows through it).
std::shared_ptr<Image> clearButtonImage(const Color& disc)
{
    // Drawing at the screen's scale keeps the small glyph sharp.
    ImageContext context(Size{kClearButtonSide, kClearButtonSide}, false, Screen::mainScreen().scale());
    Canvas& c = context.canvas();
    c.fillEllipse({0, 0, kClearButtonSide, kClearButtonSide}, disc);
    Path cross;
    // The cross spans 6 to 13 on both axes, centred on 9.5, the middle of the 19 wide disc.
    cross.moveTo({6, 6});
    cross.lineTo({13, 13});
    cross.moveTo({13, 6});
    cross.lineTo({6, 13});
    StrokeStyle style;
    style.width = 1.5;
    style.cap = LineCap::round;
    // In clear mode the stroke erases what it covers, so its white colour never appears.
    c.setBlendMode(BlendMode::clear);
    c.strokePath(cross, Color::whiteColor(), style);
    return context.image();
}

} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame)
{
    return kit::create<TextField>(frame);
}

TextField::TextField(const Rect& frame) : EditableText(frame, Font::systemFont(17))
{
    setContentVerticalAlignment(ContentVerticalAlignment::center);
}

// --- Content ---------------------------------------------------------------------------------------

void TextField::textNeedsDisplay()
{
    // Layout is needed as well as drawing, because the clear button comes and goes as the text
    // becomes empty or not.
    setNeedsLayout();
    setNeedsDisplay();
}

AttributedString TextField::attributedText() const
{
    // The stored attributed string is used only while its characters equal the buffer's. Once an
    // edit makes them differ, its ranges no longer fit and plain text takes over.
    AttributedString s = attributedText_ && attributedText_->string() == buffer_.text()
                             ? *attributedText_
                             : AttributedString(buffer_.text());
    TextAttributes base = TextAttributes::make(font(), textColor());
    ParagraphStyle p;
    p.alignment = textAlignment();
    p.lineBreakMode = LineBreakMode::byClipping;
    base.paragraphStyle = p;
    // The field's font, colour and paragraph style go on first and the runs are added over them,
    // so parts without attributes of their own still get the field's look.
    AttributedString out(s.string(), base);
    for (const auto& run : s.runs())
        out.addAttributes(run.attributes, run.range);
    return out;
}

void TextField::setPlaceholder(std::string placeholder)
{
    // The same string is still applied when an attributed placeholder is set, because that styling
    // has to be dropped.
    if (placeholder == placeholder_ && !attributedPlaceholder_)
        return;
    placeholder_ = std::move(placeholder);
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder)
{
    attributedPlaceholder_ = std::move(placeholder);
    // The plain copy is kept in step because measuring and the empty check in
    // drawPlaceholderInRect read placeholder_ alone.
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    // Only a fully transparent background is replaced, so a colour set earlier survives. The white
    // stays if the style changes again later.
    if (style == TextBorderStyle::roundedRect && backgroundColor().alpha == 0)
        setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    if (secure == secure_)
        return;
    secure_ = secure;
    setNeedsDisplay();
}

// --- Overlay views ---------------------------------------------------------------------------------

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearButtonMode_ = mode;
    // The button is made for the first mode that can show it and then kept; going back to never
    // merely hides it at the next layout.
    if (mode != TextFieldViewMode::never && !clearButton_) {
        clearButton_ = Button::buttonWithType(Button::Type::custom);
        clearButton_->setImage(clearButtonImage(Color::fromRGB255(180, 180, 186)), ControlState::normal);
        clearButton_->setImage(clearButtonImage(Color::fromRGB255(140, 140, 146)), ControlState::highlighted);
        // The field owns the button and the button owns this closure, so capturing a shared_ptr
        // would form a cycle and neither would be freed.
        std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(weak_from_this().lock());
        clearButton_->addTarget(
            [weak] {
                if (auto self = weak.lock())
                    self->clearText();
            },
            ControlEvents::touchUpInside);
        addSubview(clearButton_);
    }
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // The old view is detached before its reference goes, or it would stay in the field as a
    // subview.
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_)
        addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_)
        addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    rightViewMode_ = mode;
    setNeedsLayout();
}

bool TextField::showsView(TextFieldViewMode mode, bool hasContent) const
{
    // Without content nothing shows in any mode. The side views pass true, while the clear button
    // passes whether there is text, so an empty field hides it even with always.
    switch (mode) {
    case TextFieldViewMode::never: return false;
    case TextFieldViewMode::always: return hasContent;
    case TextFieldViewMode::whileEditing: return hasContent && isEditing();
    case TextFieldViewMode::unlessEditing: return hasContent && !isEditing();
    }
    return false;
}

bool TextField::clearButtonShown() const
{
    return clearButton_ && showsView(clearButtonMode_, !buffer_.text().empty());
}

// --- Geometry --------------------------------------------------------------------------------------

Rect TextField::leftViewRectForBounds(const Rect& bounds) const
{
    if (!leftView_)
        return {};
    // The view's own frame supplies the size and only its position is computed, so callers size a
    // side view before handing it over.
    Size s = leftView_->frame().size;
    return {bounds.origin.x, bounds.origin.y + (bounds.size.height - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const
{
    if (!rightView_)
        return {};
    Size s = rightView_->frame().size;
    return {bounds.origin.x + bounds.size.width - s.width, bounds.origin.y + (bounds.size.height - s.height) / 2,
            s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const
{
    double right = bounds.origin.x + bounds.size.width;
    // A visible right view pushes the button inward. In bounds 200 wide the button starts at 200 -
    // 19 - 6 = 175, or at 145 beside a right view 30 wide.
    if (rightView_ && showsView(rightViewMode_, true))
        right -= rightView_->frame().size.width;
    return {right - kClearButtonSide - 6, bounds.origin.y + (bounds.size.height - kClearButtonSide) / 2,
            kClearButtonSide, kClearButtonSide};
}

Rect TextField::textRectForBounds(const Rect& bounds) const
{
    // Each visible neighbour can only narrow the text's area. A rounded field 200 wide starts with
    // 7 to 193; a clear button at 175 pulls the right edge to 171, giving 164. A left view 30 wide
    // moves the left edge to 30.
    double inset = borderStyle_ == TextBorderStyle::roundedRect ? 7 : borderStyle_ == TextBorderStyle::none ? 0 : 3;
    double left = bounds.origin.x + inset;
    double right = bounds.origin.x + bounds.size.width - inset;
    if (leftView_ && showsView(leftViewMode_, true))
        left = std::max(left, leftViewRectForBounds(bounds).origin.x + leftView_->frame().size.width);
    if (rightView_ && showsView(rightViewMode_, true))
        right = std::min(right, rightViewRectForBounds(bounds).origin.x);
    if (clearButtonShown())
        right = std::min(right, clearButtonRectForBounds(bounds).origin.x - 4);
    // Views wider than the field could make right less than left, so the width stops at zero.
    return {left, bounds.origin.y, std::max(0.0, right - left), bounds.size.height};
}

Size TextField::intrinsicContentSize() const
{
    // An empty field measures its placeholder, and a secure one its bullets. The extra 14 for the
    // rounded border is the 7 inset of textRectForBounds on both sides; side views and the clear
    // button are not counted.
    Size text = textSizeCeiled(buffer_.text().empty() ? placeholder_ : displayedText(), font());
    double h = std::ceil(font().lineHeight()) + (borderStyle_ == TextBorderStyle::roundedRect ? 13 : 0);
    return {text.width + (borderStyle_ == TextBorderStyle::roundedRect ? 14 : 0), h};
}

Size TextField::sizeThatFits(Size size) const
{
    (void)size;
    return intrinsicContentSize();
}

void TextField::layoutSubviews()
{
    // Visibility is worked out afresh on each pass, which is why the mode setters and the editing
    // hooks only need to request layout.
    Rect b = bounds();
    if (clearButton_) {
        clearButton_->setHidden(!clearButtonShown());
        clearButton_->setFrame(clearButtonRectForBounds(b));
    }
    if (leftView_) {
        leftView_->setHidden(!showsView(leftViewMode_, true));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!showsView(rightViewMode_, true));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
}

// --- Drawing ---------------------------------------------------------------------------------------

std::string TextField::displayedText() const
{
    if (!secure_)
        return buffer_.text();
    std::string out;
    // There is one bullet per composed character, not per UTF-16 unit, so a letter with a
    // combining accent or an emoji shows as one.
    for (size_t i = 0, n = composedCharacterRanges(buffer_.text()).size(); i < n; ++i)
        out += "\u2022";
    return out;
}

void TextField::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    Rect b = bounds();
    switch (borderStyle_) {
    case TextBorderStyle::none: break;
    // A stroke is centred on its path, so insetting by half its width keeps the whole line within
    // the bounds. The rounded border does the same with 0.25 for its 0.5 line.
    case TextBorderStyle::line: canvas.strokeRect(b.insetBy(0.5, 0.5), Color::blackColor(), 1); break;
    case TextBorderStyle::bezel: canvas.strokeRect(b.insetBy(0.5, 0.5), Color::fromRGB255(150, 150, 150), 1); break;
    case TextBorderStyle::roundedRect: {
        StrokeStyle style;
        style.width = 0.5;
        canvas.strokePath(Path::roundedRect(b.insetBy(0.25, 0.25), 5), Color::fromRGB255(204, 204, 204), style);
        break;
    }
    }
    Rect area = isEditing() ? editingRectForBounds(b) : textRectForBounds(b);
    if (buffer_.text().empty())
        drawPlaceholderInRect(canvas, placeholderRectForBounds(b));
    else
        drawTextInRect(canvas, area);
    if (isEditing() && !buffer_.marked()) {
        // The caret, at the end of the selection.
        AttributedString before(
            utf16Prefix(displayedText(),
                        secure_ ? composedCharacterRanges(utf16Prefix(buffer_.text(), buffer_.selection().end())).size()
                                : buffer_.selection().end()),
            TextAttributes::make(font(), textColor()));
        // The caret is held at the area's right edge when the text before it is wider than the
        // area.
        double x = area.origin.x + std::min(before.size().width, area.size.width);
        double h = std::ceil(font().lineHeight());
        canvas.fillRect({x, area.origin.y + (area.size.height - h) / 2, 2, h}, tintColor());
    }
}

void TextField::drawTextInRect(Canvas& canvas, const Rect& rect)
{
    // Bullets do not line up with the real text's ranges, so secure text uses neither the stored
    // attributes nor the underline for marked text.
    AttributedString s = secure_ ? AttributedString(displayedText(), TextAttributes::make(font(), textColor()))
                                 : attributedText();
    if (buffer_.marked() && !secure_) {
        TextAttributes underline;
        underline.underlineStyle = UnderlineStyle::single;
        s.addAttributes(underline, *buffer_.marked());
    }
    // Measuring with a practically unlimited height gives the text's natural height, which is then
    // capped to the rect so that centring cannot start above it.
    double h = std::min(rect.size.height, s.boundingRect({rect.size.width, 1e6}, usesLineFragmentOrigin).size.height);
    double y = rect.origin.y + (rect.size.height - h) / 2;
    ParagraphStyle p;
    p.alignment = textAlignment();
    p.lineBreakMode = LineBreakMode::byClipping;
    TextAttributes a;
    a.paragraphStyle = p;
    // Applied last and to the whole string, so the field's alignment and line breaking also cover
    // runs that bring their own paragraph style.
    s.addAttributes(a);
    // The clip keeps long text from running under the side views, and the save and restore pair
    // keeps it from affecting later drawing such as the caret.
    canvas.save();
    canvas.clipToRect(rect);
    s.draw(canvas, {rect.origin.x, y, rect.size.width, h}, 1);
    canvas.restore();
}

void TextField::drawPlaceholderInRect(Canvas& canvas, const Rect& rect)
{
    if (placeholder_.empty())
        return;
    AttributedString s(placeholder_, TextAttributes::make(font(), kPlaceholderColor));
    // The grey and the field's font are defaults; attributes from the attributed placeholder go
    // over them.
    if (attributedPlaceholder_)
        for (const auto& run : attributedPlaceholder_->runs())
            s.addAttributes(run.attributes, run.range);
    ParagraphStyle p;
    p.alignment = textAlignment();
    p.lineBreakMode = LineBreakMode::byTruncatingTail;
    TextAttributes a;
    a.paragraphStyle = p;
    s.addAttributes(a);
    double h = std::min(rect.size.height, s.boundingRect({rect.size.width, 1e6}, usesLineFragmentOrigin).size.height);
    s.draw(canvas, {rect.origin.x, rect.origin.y + (rect.size.height - h) / 2, rect.size.width, h}, 1);
}

// --- Responder -------------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool TextField::shouldBeginEditing()
{
    // The delegate is held weakly, so it is locked for each call; without one the answer is yes.
    auto d = delegate_.lock();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldEndEditing()
{
    auto d = delegate_.lock();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::editingWillBegin()
{
    TextRange all{0, utf16Length(buffer_.text())};
    // Clearing goes through the same question as a user's edit, so the delegate can refuse it and
    // the text and its styling stay. The caret then goes to the end of whatever is left.
    if (clearsOnBeginEditing_ && buffer_.hasText() && buffer_.replace(all, "", askDelegate()))
        attributedText_.reset();
    buffer_.select({utf16Length(buffer_.text()), 0});
    setNeedsLayout();
}

void TextField::editingDidBegin()
{
    // Listeners hear in a fixed order: delegate, control event, notification. editingDidEnd keeps
    // the same order.
    if (auto d = delegate_.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvents::editingDidBegin);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, notificationObject());
}

void TextField::editingDidEnd()
{
    // Views shown only while editing, or only when not, must be hidden or revealed now.
    setNeedsLayout();
    if (auto d = delegate_.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvents::editingDidEnd);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, notificationObject());
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event)
{
    // Read before the base class handles the end of the touch, so the answer does not depend on
    // what it does to the tracking state.
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (inside && isEnabled() && !isFirstResponder())
        becomeFirstResponder();
}

// --- Editing ---------------------------------------------------------------------------------------

bool TextField::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate_.lock();
    return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::textDidChange()
{
    sendActionsForControlEvents(ControlEvents::editingChanged);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, notificationObject());
}

void TextField::insertText(const std::string& text)
{
    // One line cannot hold a break, so text containing a CR or LF is treated as the Return key and
    // does not reach the buffer.
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) {
        pressReturn();
        return;
    }
    EditableText::insertText(text);
}

void TextField::pressReturn()
{
    // During composition Return only ends the marked text; the delegate is not asked and no exit
    // event is sent. A further Return does that.
    if (buffer_.marked()) {
        unmarkText();
        return;
    }
    // The delegate or an action may release the last outside reference to the field, so this one
    // keeps it alive until the function returns.
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    bool shouldReturn = !d || d->textFieldShouldReturn(*this);
    if (shouldReturn)
        sendActionsForControlEvents(ControlEvents::editingDidEndOnExit);
}

void TextField::clearText()
{
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this))
        return;
    // Editing starts before the clear, so the field is ready for typing afterwards. The clear
    // itself skips the per-edit question, as textFieldShouldClear has already been answered.
    if (!isEditing())
        becomeFirstResponder();
    buffer_.clear();
    didEditText();
}

void TextField::paste()
{
    const auto& s = Pasteboard::generalPasteboard().string();
    if (s && !secure_)
        insertText(*s);
    else if (s)
        insertText(*s);
}

void TextField::copy()
{
    // A secure field's text never goes to the pasteboard from here, and an empty selection leaves
    // the pasteboard's contents alone.
    if (secure_ || buffer_.selection().length == 0)
        return;
    Pasteboard::generalPasteboard().setString(utf16Substring(buffer_.text(), buffer_.selection()));
}

void TextField::cut()
{
    if (secure_ || buffer_.selection().length == 0)
        return;
    // Copying comes first because the replacement removes the selected text.
    copy();
    replaceText(buffer_.selection(), "");
}

} // namespace kit
