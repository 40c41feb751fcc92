#include "ui/ChineseString.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "kit/base/Text.h"

namespace {

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;

// The characters that never belong to a name (the list keeps its own repetitions).
constexpr std::u16string_view kSpecialCharacters =
    u",.？、 ~￥#&<>《》()[]{}【】^@/￡¤|§¨「」『』￠￢￣~@#&*（）——+|《》$_€";

bool isSpecial(char16_t unit)
{
    return kSpecialCharacters.find(unit) != std::u16string_view::npos;
}

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// The platform's capitalised form: the first letter of each word upper case, the rest lower case;
// words are separated by white space.
std::string capitalized(std::string_view text)
{
    std::u16string units = kit::toUtf16(text);
    std::string out;
    bool wordStart = true;
    size_t i = 0;
    while (i < units.size()) {
        size_t length = (i + 1 < units.size() && units[i] >= 0xD800 && units[i] <= 0xDBFF) ? 2 : 1;
        std::string character = kit::toUtf8(std::u16string_view(units).substr(i, length));
        bool space = length == 1 && kit::isWhitespaceOrNewline(units[i]);
        if (space)
            out += character;
        else
            out += wordStart ? kit::uppercased(character) : kit::lowercased(character);
        wordStart = space;
        i += length;
    }
    return out;
}

std::string keyOf(const std::string& cleaned)
{
    std::u16string units = kit::toUtf16(cleaned);
    if (units.empty())
        return {};
    if (isAsciiLetter(units.front()))
        return capitalized(cleaned);
    std::string key;
    key.reserve(units.size());
    for (char16_t unit : units)
        key += ChineseString::initialOfUnit(unit);
    return key;
}

// Characters the transliteration leaves alone: the one-character units of measure, read as the
// two syllables they stand for (兙 十克, 瓧 十瓦 and so on).
char supplementInitial(char16_t unit)
{
    switch (unit) {
    case u'兙': return 'S';
    case u'兡': return 'B';
    case u'嗧': return 'J';
    case u'瓧': return 'S';
    case u'瓰': return 'F';
    case u'瓱': return 'M';
    case u'瓼': return 'L';
    case u'甅': return 'L';
    default: return '#';
    }
}

} // namespace

char ChineseString::initialOfUnit(char16_t unit)
{
    if (unit < kFirstHan || unit > kLastHan)
        return '#';
    // Filled on demand from the transliteration (a whole table would cost tens of thousands of
    // transliterations up front); 0 marks a unit not looked up yet.
    static std::array<char, kLastHan - kFirstHan + 1> table{};
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    char& letter = table[unit - kFirstHan];
    if (letter == 0) {
        std::string latin = kit::hanToLatin(kit::toUtf8(std::u16string(1, unit)));
        char first = latin.empty() ? '#' : latin.front();
        letter = (first >= 'a' && first <= 'z')   ? char(first - 'a' + 'A')
                 : (first >= 'A' && first <= 'Z') ? first
                                                  : supplementInitial(unit);
    }
    return letter;
}

std::string ChineseString::RemoveSpecialCharacter(std::string_view text)
{
    std::u16string units = kit::toUtf16(text);
    std::erase_if(units, isSpecial);
    return kit::toUtf8(units);
}

std::vector<ChineseString> ChineseString::ReturnSortChineseArrar(const std::vector<std::string>& strings)
{
    std::vector<ChineseString> entries;
    entries.reserve(strings.size());
    for (const auto& text : strings) {
        ChineseString entry;
        entry.string = RemoveSpecialCharacter(kit::trim(text));
        entry.pinYin = keyOf(entry.string);
        entries.push_back(std::move(entry));
    }
    // Keys compare by UTF-16 code units, as the platform's plain comparison does; equal keys keep
    // the order of the input.
    std::stable_sort(entries.begin(), entries.end(), [](const ChineseString& a, const ChineseString& b) {
        return kit::toUtf16(a.pinYin) < kit::toUtf16(b.pinYin);
    });
    return entries;
}

std::string ChineseString::indexTitle(const ChineseString& entry)
{
    if (entry.pinYin.empty())
        return "#";
    return kit::utf16Prefix(entry.pinYin, 1);
}

std::vector<std::string> ChineseString::SortArray(const std::vector<std::string>& strings)
{
    std::vector<std::string> names;
    for (auto& entry : ReturnSortChineseArrar(strings))
        names.push_back(std::move(entry.string));
    return names;
}

std::vector<std::string> ChineseString::IndexArray(const std::vector<std::string>& strings)
{
    std::vector<std::string> titles;
    for (const auto& entry : ReturnSortChineseArrar(strings)) {
        std::string title = indexTitle(entry);
        if (titles.empty() || titles.back() != title)
            titles.push_back(std::move(title));
    }
    return titles;
}

std::vector<std::vector<std::string>> ChineseString::LetterSortArray(const std::vector<std::string>& strings)
{
    std::vector<std::vector<std::string>> groups;
    std::string current;
    for (auto& entry : ReturnSortChineseArrar(strings)) {
        std::string title = indexTitle(entry);
        if (groups.empty() || title != current) {
            groups.emplace_back();
            current = title;
        }
        groups.back().push_back(std::move(entry.string));
    }
    return groups;
}
