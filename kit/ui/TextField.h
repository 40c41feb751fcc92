#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/EditableText.h"

namespace kit {

class Button;
class TextField;

inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// The field's conversation with its owner; every operation is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field)
    {
        (void)field;
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field)
    {
        (void)field;
        return true;
    }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    // Asked before every edit that changes the text (typing, deleting, pasting, committing pre-edit
    // text); `range` is in UTF-16 units of the current text. Refusing leaves the text as it was.
    virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
    {
        (void)field;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field)
    {
        (void)field;
        return true;
    }
    virtual bool textFieldShouldReturn(TextField& field)
    {
        (void)field;
        return true;
    }
};

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

// A single line of editable text: plain or attributed text, a placeholder, a clear button and
// left and right views, secure entry, and the editing events and notifications of the platform.
class TextField : public EditableText<Control> {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});

    // --- Content -----------------------------------------------------------------------------------
    // The text with the field's font, colour and alignment filled in.
    AttributedString attributedText() const;
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);

    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    // --- Overlay views -----------------------------------------------------------------------------
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool value) { clearsOnBeginEditing_ = value; }
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    // The clear button (a button subview with an image for the normal and highlighted states).
    std::shared_ptr<Button> clearButton() const { return clearButton_; }

    // Shows a bullet per character, and keeps the text off the pasteboard.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Responder and text input ------------------------------------------------------------------
    bool canBecomeFirstResponder() const override;
    // A line break in `text` presses return instead of being typed.
    void insertText(const std::string& text) override;
    void pressReturn() override;
    // Taps the clear button.
    void clearText();
    // Pastes the pasteboard's text over the selection; copies or cuts the selected text.
    void paste();
    void copy();
    void cut();

    // --- Geometry (overridable, as on the platform) ------------------------------------------------
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

    void touchesEnded(const TouchSet& touches, const Event* event) override;

protected:
    friend class Creation;
    explicit TextField(const Rect& frame = {});

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    virtual void drawTextInRect(Canvas& canvas, const Rect& rect);
    virtual void drawPlaceholderInRect(Canvas& canvas, const Rect& rect);

    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    void editingWillBegin() override;
    void editingDidBegin() override;
    void editingDidEnd() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void textNeedsDisplay() override;
    void fontDidChange() override { invalidateIntrinsicContentSize(); }
    void textDidChange() override;

private:
    bool showsView(TextFieldViewMode mode, bool hasContent) const;
    bool clearButtonShown() const;
    std::string displayedText() const;

    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::never;
    std::shared_ptr<Button> clearButton_;
    bool secure_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

} // namespace kit
