#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/EditableText.h"

namespace kit {

class TextView;

inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// The text view's conversation with its owner; every operation is optional.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView)
    {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(TextView& textView)
    {
        (void)textView;
        return true;
    }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // Asked before every edit (typing, a line break, deleting, committing pre-edit text).
    virtual bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text)
    {
        (void)textView;
        (void)range;
        (void)text;
        return true;
    }
    // After every change of the text, pre-edit text included.
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
    virtual void textViewDidChangeSelection(TextView& textView) { (void)textView; }
};

// Multi-line editable text that scrolls inside its bounds: text container insets (top 8, bottom 8)
// and a line fragment padding of 5 on each side, as on the platform.
class TextView : public EditableText<View> {
public:
    static std::shared_ptr<TextView> create(const Rect& frame = {});

    AttributedString attributedText() const;
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    double lineFragmentPadding = 5;
    // The text container's line limit (0: none) and how the last line ends.
    int maximumNumberOfLines() const { return maximumLines_; }
    void setMaximumNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool scrollsToTop = true;

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Scrolling ---------------------------------------------------------------------------------
    // The text's height with the insets, and the bounds' width.
    Size contentSize() const;
    Point contentOffset() const { return offset_; }
    void setContentOffset(Point offset, bool animated = false);
    void scrollRectToVisible(const Rect& rect, bool animated);
    void scrollRangeToVisible(TextRange range);

    // --- Responder and text input ------------------------------------------------------------------
    bool canBecomeFirstResponder() const override { return editable_; }
    void pressReturn() override { insertText("\n"); }

    void touchesEnded(const TouchSet& touches, const Event* event) override;

protected:
    friend class Creation;
    explicit TextView(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;

    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    void editingDidBegin() override;
    void editingDidEnd() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void textDidChange() override;
    void selectionDidChange() override;

private:
    double textWidth() const;
    AttributedString layoutText() const;

    EdgeInsets inset_{8, 0, 8, 0};
    int maximumLines_ = 0;
    LineBreakMode lineBreakMode_ = LineBreakMode::byWordWrapping;
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;
    Point offset_;
};

} // namespace kit
