/*
 * Keeps the shared keyboard in step with the first responder and does the UTF-16 range arithmetic
 * behind text edits. Starting input raises a flag around the responder change, and an input that
 * ends meanwhile sees the flag and leaves the keyboard up. Ending editing asks the responder first
 * and forces it only on request.
 */
#include "kit/ui/TextInput.h"

#include "kit/ui/Keyboard.h"
#include "kit/ui/Responder.h"
#include "kit/ui/View.h"

namespace kit {

namespace {
bool gTakingOver = false;
}

bool beginTextInput(const std::function<bool()>& become, double accessoryHeight)
{
    // Restoring the saved value instead of false keeps the flag raised for an outer call when this
    // one is nested.
    bool wasTakingOver = gTakingOver;
    gTakingOver = true;
    bool ok = become();
    gTakingOver = wasTakingOver;
    if (ok) {
        Keyboard::shared().setAccessoryHeight(accessoryHeight);
        Keyboard::shared().show();
    }
    return ok;
}

void endTextInput()
{
    if (!gTakingOver)
        Keyboard::shared().hide();
}

TextInput* activeTextInput()
{
    return dynamic_cast<TextInput*>(Responder::currentFirstResponder());
}

bool endEditing(View& view, bool force)
{
    auto* first = dynamic_cast<View*>(Responder::currentFirstResponder());
    if (!first || !(first == &view || first->isDescendantOfView(&view)))
        return true;
    if (first->resignFirstResponder())
        return true;
    if (!force)
        return false;
    if (auto* input = dynamic_cast<TextInput*>(first))
        input->forceEndEditing();
    return !first->isFirstResponder();
}

TextRange clampRange(const std::string& text, TextRange range)
{
    size_t length = utf16Length(text);
    // The location is clamped first so the subtraction below can't wrap: in a text of 5 units,
    // location 3 with length 10 becomes length 2.
    if (!range.found() || range.location > length)
        range.location = length;
    range.length = std::min(range.length, length - range.location);
    return range;
}

std::string replaceRange(const std::string& text, TextRange range, const std::string& replacement)
{
    range = clampRange(text, range);
    size_t begin = utf8Offset(text, range.location);
    size_t end = utf8Offset(text, range.end());
    std::string out = text.substr(0, begin);
    out += replacement;
    out += text.substr(end);
    return out;
}

} // namespace kit
