#pragma once

#include <optional>
#include <string>

namespace kit {

// The general pasteboard for text (copy and paste inside the program).
class Pasteboard final {
public:
    static Pasteboard& generalPasteboard();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> text)
    {
        string_ = std::move(text);
        ++changeCount_;
    }
    bool hasStrings() const { return string_.has_value(); }
    long changeCount() const { return changeCount_; }

private:
    std::optional<std::string> string_;
    long changeCount_ = 0;
};

} // namespace kit
