#pragma once

#include <string_view>

namespace kit {

// Stops the program on a programmer error: a misuse that no input can cause and no caller can
// recover from (an unregistered cell identifier, an object made outside kit::create, an abstract
// operation left unimplemented). Writes `message` to the log at error level (so to stderr, where a
// death test reads it) and aborts. Expected failures travel as values instead (kit::Error).
[[noreturn]] void fatal(std::string_view message);

} // namespace kit
