#pragma once

#include <string>
#include <string_view>

#include "kit/base/Json.h"

// The request signature of the API: keys in ascending order, each followed by its value's text
// (numbers in decimal, booleans 1/0, other non-texts empty) or, for a non-empty list, its compact
// JSON (empty lists leave nothing); then the salt; the MD5 of it all in lower-case hex. The client
// signs with it and the sandbox server checks with it. Any thread.
class ATRequestSign final {
public:
    ATRequestSign() = delete;

    // With the salt of the build settings (AppSettings: "signSalt").
    static std::string sign(const kit::Json& params);
    static std::string signWithSalt(const kit::Json& params, std::string_view salt);
    // The text that is digested.
    static std::string signText(const kit::Json& params, std::string_view salt);
};
