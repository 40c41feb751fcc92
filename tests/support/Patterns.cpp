/*
 * Builds a std::regex from the pattern on every call and runs it over the text; a malformed
 * pattern throws std::regex_error to the caller.
 */
#include "tests/support/Patterns.h"

#include <regex>

namespace kiv_test {

bool matchesPattern(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

std::vector<std::vector<std::string>> findPattern(const std::string& text, const std::string& pattern)
{
    // Named because the iterator keeps a pointer to it throughout the loop.
    const std::regex expression(pattern);
    std::vector<std::vector<std::string>> found;
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
        std::vector<std::string> groups;
        // Pattern `(a)(b)?` on "a" gives {"a", "a", ""}.
        for (const auto& group : *it)
            groups.push_back(group.str());
        found.push_back(std::move(groups));
    }
    return found;
}

} // namespace kiv_test
