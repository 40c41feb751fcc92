#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sorts names (Chinese, Latin or mixed) into the order of an A-Z side index and groups them by
// initial. A Chinese character counts by the first letter of its Mandarin reading (from ICU's
// Han-to-Latin transliteration, completed by the units of measure it leaves alone), a Latin name by its own letters; everything else falls into the
// "#" group, which sorts before A. Class operations only; nothing is cached between calls.
class ChineseString final {
public:
    std::string string; // the name after cleaning
    std::string pinYin; // its sort key

    // One entry per input text, sorted by key (UTF-16 code units, so "#" before A-Z).
    static std::vector<ChineseString> ReturnSortChineseArrar(const std::vector<std::string>& strings);
    // The cleaned names in sorted order.
    static std::vector<std::string> SortArray(const std::vector<std::string>& strings);
    // The index titles: the first letter of each group's keys, in order, each once.
    static std::vector<std::string> IndexArray(const std::vector<std::string>& strings);
    // The cleaned names grouped under the titles of IndexArray, in the same order.
    static std::vector<std::vector<std::string>> LetterSortArray(const std::vector<std::string>& strings);
    // The text without any of the punctuation and symbol characters that never belong to a name.
    static std::string RemoveSpecialCharacter(std::string_view text);

    // The index letter of one UTF-16 unit: the upper-case initial of a unified CJK ideograph
    // (U+4E00 to U+9FA5), "#" for anything else.
    static char initialOfUnit(char16_t unit);
    // The index title an entry falls under; a name that is empty after cleaning goes under "#".
    static std::string indexTitle(const ChineseString& entry);
};
