#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextEditingBuffer.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"

namespace kit {

// The editing that TextField and TextView share, over their view base (`View` or `Control`): the
// editing buffer, the text's font, colour and alignment, the text input protocol, the input traits
// both offer, and the order in which editing begins, changes and ends. The owner answers the questions and sends the events of its
// own delegate through the hooks; this class decides when they come:
//  - begin: canBecomeFirstResponder, shouldBeginEditing, the keyboard, editingWillBegin, then
//    editingDidBegin;
//  - an edit: shouldChangeText (for edits the user makes), the buffer's change, then textDidChange;
//  - end: shouldEndEditing (unless forced), the responder resigns, the marked text is committed,
//    the keyboard goes, then editingDidEnd.
template <class ViewBase> class EditableText : public ViewBase, public TextInput {
public:
    ~EditableText() override;

    // The text, including pre-edit (marked) text while an input method composes.
    const std::string& text() const { return buffer_.text(); }
    // Sets the text without asking the delegate or sending editing events (as the platform does).
    void setText(std::string text);
    // Sets the text with attributes of its own; they hold until the text changes.
    void setAttributedText(const AttributedString& text);
    bool isEditing() const { return editing_; }

    // The text's face, colour and alignment where its attributes give none; each redraws.
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

    // --- Input traits ------------------------------------------------------------------------------
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    // A view shown above the keyboard while this input edits.
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }
    // What the keyboard is told about the input; the input itself does nothing with them.
    bool enablesReturnKeyAutomatically = false;
    AutocorrectionType autocorrectionType = AutocorrectionType::defaultType;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::sentences;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::defaultAppearance;

    // --- Responder and text input ------------------------------------------------------------------
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void forceEndEditing() override;

    bool hasText() const override { return buffer_.hasText(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& markedText, TextRange selectedRange) override;
    void unmarkText() override;
    std::optional<TextRange> markedTextRange() const override { return buffer_.marked(); }
    TextRange selectedRange() const override { return buffer_.selection(); }
    void setSelectedRange(TextRange range) override;

protected:
    // `font` is the owner's default face.
    EditableText(const Rect& frame, Font font) : ViewBase(frame), font_(std::move(font)) {}

    // --- Hooks of the owner ------------------------------------------------------------------------
    // Asks the delegate whether editing may begin or end.
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    // Editing has begun: the input is first responder and `isEditing()`; the delegate is not told
    // yet.
    virtual void editingWillBegin() {}
    // Tells the delegate and observers that editing began or ended.
    virtual void editingDidBegin() = 0;
    virtual void editingDidEnd() = 0;
    // Asks the delegate whether an edit may replace `range` (of the current text) with
    // `replacement`.
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    // The text changed (set or edited): the owner redraws, and lays out what depends on it.
    virtual void textNeedsDisplay() { this->setNeedsDisplay(); }
    // The font changed, before the redraw: the owner updates what it measures with the font.
    virtual void fontDidChange() {}
    // The text changed through an edit and shows it; tells the delegate and observers.
    virtual void textDidChange() = 0;
    // The selection moved without an edit.
    virtual void selectionDidChange() {}

    // Replaces `range` with `replacement` after asking, and tells of the change.
    void replaceText(TextRange range, const std::string& replacement);
    // An edit changed the buffer's text: the given attributes go, the owner redraws, then
    // textDidChange.
    void didEditText();
    // The input as a notification's sender.
    std::shared_ptr<void> notificationObject() { return std::static_pointer_cast<void>(this->shared_from_this()); }
    // The question the buffer asks before an edit the user makes: shouldChangeText.
    TextEditingBuffer::ShouldChange askDelegate();

    TextEditingBuffer buffer_;
    // The attributes given with the text, until it changes.
    std::optional<AttributedString> attributedText_;

private:
    void endEditingNow();

    Font font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::natural;
    KeyboardType keyboardType_ = KeyboardType::defaultType;
    ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
    std::shared_ptr<View> inputAccessoryView_;
    bool editing_ = false;
};

extern template class EditableText<View>;
extern template class EditableText<Control>;

} // namespace kit
