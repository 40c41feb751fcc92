#pragma once

#include <string>

namespace kit::testing {

// Keyboard input for tests, sent to the current first responder as the desktop shell sends it.
// Each answers false when no text input is first responder.

// Types `text` one composed character at a time.
bool typeText(const std::string& text);
// An input method's pre-edit text (replacing the previous one) and its commit.
bool typeMarkedText(const std::string& text);
bool commitMarkedText(const std::string& text);
bool pressBackspace(int times = 1);
bool pressReturn();

} // namespace kit::testing
