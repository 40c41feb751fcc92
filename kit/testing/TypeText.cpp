/*
 * Feeds text and key presses to whichever text input is active at that moment, looking it up for
 * each key, since handling one key may move or end the focus.
 */
#include "kit/testing/TypeText.h"

#include "kit/base/Text.h"
#include "kit/ui/TextInput.h"

namespace kit::testing {

bool typeText(const std::string& text)
{
    for (const auto& c : composedCharacters(text)) {
        auto* input = activeTextInput();
        if (!input)
            return false;
        input->insertText(c);
    }
    // An input that gives up focus on the last character makes this false, although the whole text
    // was delivered. Empty text needs no input.
    return activeTextInput() != nullptr || text.empty();
}

bool typeMarkedText(const std::string& text)
{
    auto* input = activeTextInput();
    if (!input)
        return false;
    // An empty selection at the end of the marked text puts the caret behind it. The offset counts
    // UTF-16 units, so a character outside the basic plane counts as 2.
    input->setMarkedText(text, {utf16Length(text), 0});
    return true;
}

bool commitMarkedText(const std::string& text)
{
    auto* input = activeTextInput();
    if (!input)
        return false;
    input->insertText(text);
    return true;
}

bool pressBackspace(int times)
{
    for (int i = 0; i < times; ++i) {
        auto* input = activeTextInput();
        if (!input)
            return false;
        input->deleteBackward();
    }
    return true;
}

bool pressReturn()
{
    auto* input = activeTextInput();
    if (!input)
        return false;
    input->pressReturn();
    return true;
}

} // namespace kit::testing
