#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kit/base/Text.h"

namespace kit {

// The editing state behind TextField and TextView: the text, the selection and an input method's
// marked (pre-edit) text, with the edits of the text input protocol. Ranges are in UTF-16 units and
// clamped to the text. The buffer only edits; its owner asks its delegate (through `ask`) and sends
// the change events when an edit answers that the text changed.
class TextEditingBuffer final {
public:
    // Asked before an edit the user makes, with the range of the current text it replaces; false
    // refuses it and leaves the text as it was. A null one allows every edit.
    using ShouldChange = std::function<bool(TextRange range, const std::string& replacement)>;

    const std::string& text() const { return text_; }
    // Replaces the whole text without asking: the caret goes to the end, the marked text is dropped.
    void setText(std::string text);
    bool hasText() const { return !text_.empty(); }

    TextRange selection() const { return selection_; }
    // Selects `range` (clamped); answers whether the selection moved.
    bool select(TextRange range);
    // The marked range, absent without marked text.
    const std::optional<TextRange>& marked() const { return marked_; }
    // The marked text, absent without it.
    std::optional<std::string> markedText() const;

    // Replaces `range` (clamped) with `replacement` after asking; the caret follows the replacement.
    // Answers whether it did.
    bool replace(TextRange range, const std::string& replacement, const ShouldChange& ask);
    // Types `text` over the selection, or commits it over the marked text (a refused commit drops
    // the marked text). Answers whether the text changed.
    bool insert(const std::string& text, const ShouldChange& ask);
    // Deletes the selection, or the composed character before the caret. Answers whether the text
    // changed. The owner handles marked text first (it removes it through setMarked).
    bool deleteBackward(const ShouldChange& ask);
    // Replaces the marked text (or the selection) with `markedText`, kept marked, without asking;
    // `selectedRange` is the caret inside it. An empty text removes the marked text. The text has
    // changed afterwards.
    void setMarked(const std::string& markedText, TextRange selectedRange);
    // Empties the text, the selection and the marked text.
    void clear();

private:
    std::string text_;
    TextRange selection_{0, 0};
    std::optional<TextRange> marked_;
};

} // namespace kit
