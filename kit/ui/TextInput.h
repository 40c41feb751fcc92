#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/base/Text.h"

namespace kit {

class View;

// The software keyboard's layouts and return keys, with the platform's values.
enum class KeyboardType {
    defaultType = 0,
    asciiCapable = 1,
    numbersAndPunctuation = 2,
    url = 3,
    numberPad = 4,
    phonePad = 5,
    namePhonePad = 6,
    emailAddress = 7,
    decimalPad = 8,
    twitter = 9,
    webSearch = 10,
};

enum class ReturnKeyType {
    defaultKey = 0,
    go = 1,
    google = 2,
    join = 3,
    next = 4,
    route = 5,
    search = 6,
    send = 7,
    yahoo = 8,
    done = 9,
    emergencyCall = 10,
};

enum class AutocorrectionType { defaultType, no, yes };
enum class AutocapitalizationType { none, words, sentences, allCharacters };
enum class KeyboardAppearance { defaultAppearance, dark, light };

// What the keyboard and input methods talk to: the first responder when it edits text. Ranges are
// in UTF-16 units. Marked text is an input method's pre-edit text: it shows in the text (marked)
// until the method commits it with insertText or unmarkText.
class TextInput {
public:
    virtual ~TextInput() = default;

    virtual bool hasText() const = 0;
    // Types `text` over the selection (or over the marked text, which it commits).
    virtual void insertText(const std::string& text) = 0;
    // Deletes the selection, the marked text, or the composed character before the caret.
    virtual void deleteBackward() = 0;
    // Replaces the marked text (or the selection) with `markedText`, kept marked; `selectedRange` is
    // the caret inside it. An empty text removes the marked text.
    virtual void setMarkedText(const std::string& markedText, TextRange selectedRange) = 0;
    // Commits the marked text as it stands.
    virtual void unmarkText() = 0;
    // The marked range, absent without marked text.
    virtual std::optional<TextRange> markedTextRange() const = 0;
    virtual TextRange selectedRange() const = 0;
    virtual void setSelectedRange(TextRange range) = 0;

    virtual KeyboardType keyboardType() const { return KeyboardType::defaultType; }
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::defaultKey; }
    // The return key of the keyboard (a line break for a text view, "should return" for a field).
    virtual void pressReturn() { insertText("\n"); }
    // Resigns first responder without asking the delegate whether editing may end.
    virtual void forceEndEditing() = 0;
};

// The first responder when it takes text input, else null.
TextInput* activeTextInput();

// Ends editing in `view`'s subtree: asks the first responder inside it to resign. With `force` it
// resigns even when its delegate would refuse. Answers whether nothing inside edits afterwards.
bool endEditing(View& view, bool force);

// For the text inputs: runs `become` (the base becomeFirstResponder) so that the keyboard stays up
// while focus moves from one input to another, then shows the keyboard (with an accessory of
// `accessoryHeight` points) when it succeeded.
bool beginTextInput(const std::function<bool()>& become, double accessoryHeight);
// An input stopped being first responder: the keyboard goes unless another input takes over.
void endTextInput();

// Helpers of the text inputs: the text with `range` replaced, and the range after the edit.
std::string replaceRange(const std::string& text, TextRange range, const std::string& replacement);
TextRange clampRange(const std::string& text, TextRange range);

} // namespace kit
