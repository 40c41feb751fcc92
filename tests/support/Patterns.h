#pragma once

// Regular expressions for tests (ECMAScript syntax, as std::regex reads it). The matching is
// compiled once, in tests/support/Patterns.cpp: std::regex's templates cost a test batch that
// instantiates them about two seconds.

#include <string>
#include <vector>

namespace kiv_test {

// Whether the whole of `text` matches `pattern`.
bool matchesPattern(const std::string& text, const std::string& pattern);

// Every match of `pattern` in `text`, left to right, each as the matched text followed by its
// groups (an unmatched group is empty).
std::vector<std::vector<std::string>> findPattern(const std::string& text, const std::string& pattern);

} // namespace kiv_test
