/*
 * Applies edits to a string and keeps the selection and an input method's marked range in step
 * with it. The single edit is replace; insert, deleteBackward and setMarked work out a range and
 * pass it on. Since replace leaves marked_ alone, insert and setMarked update it themselves.
 */
#include "kit/ui/TextEditingBuffer.h"

#include <algorithm>

#include "kit/ui/TextInput.h"

namespace kit {

void TextEditingBuffer::setText(std::string text)
{
    marked_.reset();
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
}

bool TextEditingBuffer::select(TextRange range)
{
    // Clamping comes before the comparison, so an out-of-range request that lands on the current
    // selection answers false.
    range = clampRange(text_, range);
    if (range == selection_)
        return false;
    selection_ = range;
    return true;
}

std::optional<std::string> TextEditingBuffer::markedText() const
{
    if (!marked_)
        return std::nullopt;
    return utf16Substring(text_, *marked_);
}

bool TextEditingBuffer::replace(TextRange range, const std::string& replacement, const ShouldChange& ask)
{
    range = clampRange(text_, range);
    if (ask && !ask(range, replacement))
        return false;
    text_ = replaceRange(text_, range, replacement);
    selection_ = {range.location + utf16Length(replacement), 0};
    return true;
}

bool TextEditingBuffer::insert(const std::string& text, const ShouldChange& ask)
{
    if (!marked_)
        return replace(selection_, text, ask);
    // The mark is dropped before asking, so the callback already sees a buffer without marked
    // text. The text changes whether the commit is accepted or refused, hence the plain true at
    // the end.
    TextRange m = *marked_;
    marked_.reset();
    if (!replace(m, text, ask))
        replace(m, "", nullptr); // The commit was refused: the pre-edit text goes.
    return true;
}

bool TextEditingBuffer::deleteBackward(const ShouldChange& ask)
{
    TextRange range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return false;
        // Finding the composed character that ends at the caret removes an emoji or an accented
        // letter whole, though it may span several UTF-16 units.
        for (const auto& c : composedCharacterRanges(text_))
            if (c.end() == range.location)
                range = c;
        if (range.length == 0)
            range = {range.location - 1, 1};
    }
    return replace(range, "", ask);
}

void TextEditingBuffer::setMarked(const std::string& markedText, TextRange selectedRange)
{
    TextRange range = marked_ ? *marked_ : selection_;
    replace(range, markedText, nullptr);
    range = clampRange(text_, range);
    if (markedText.empty())
        marked_.reset();
    else
        marked_ = TextRange{range.location, utf16Length(markedText)};
    size_t length = utf16Length(markedText);
    // The caret is relative to the marked text and is held within it: marking "abc" at 5 with
    // location 1 puts it at 6. A range that is not found means the end.
    size_t caret = std::min(selectedRange.found() ? selectedRange.location : length, length);
    selection_ = {range.location + caret, 0};
}

void TextEditingBuffer::clear()
{
    marked_.reset();
    text_.clear();
    selection_ = {0, 0};
}

} // namespace kit
