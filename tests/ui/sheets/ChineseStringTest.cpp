#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ChineseString.h"

namespace {

using Names = std::vector<std::string>;

std::vector<std::string> keys(const Names& names)
{
    std::vector<std::string> out;
    for (const auto& entry : ChineseString::ReturnSortChineseArrar(names))
        out.push_back(entry.pinYin);
    return out;
}

// Initials come from the transliteration: the well-known readings, and "#" outside the range.
TEST(ChineseString, InitialsOfSingleUnits)
{
    struct Case {
        char16_t unit;
        char initial;
    };
    const Case cases[] = {{u'一', 'Y'}, {u'丁', 'D'}, {u'中', 'Z'}, {u'人', 'R'},    {u'王', 'W'},
                          {u'李', 'L'}, {u'张', 'Z'}, {u'陈', 'C'}, {u'阿', 'A'},    {u'迪', 'D'},
                          {u'安', 'A'}, {u'龥', 'Y'}, {u'瓧', 'S'}, {u'兡', 'B'},    {u'3', '#'},
                          {u'a', '#'},  {u'，', '#'}, {u'〇', '#'}, {u'\u9FA6', '#'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.unit));
        EXPECT_EQ(ChineseString::initialOfUnit(c.unit), c.initial);
    }
}

// No unit of the range gives a letter that cannot start a Mandarin syllable, nor anything but
// A-Z or "#".
TEST(ChineseString, EveryIdeographHasALetterOrHash)
{
    for (char16_t unit = 0x4E00; unit <= 0x9FA5; unit += 7) {
        char initial = ChineseString::initialOfUnit(unit);
        ASSERT_TRUE((initial >= 'A' && initial <= 'Z') || initial == '#') << int(unit);
        EXPECT_TRUE(initial != 'I' && initial != 'U' && initial != 'V') << int(unit);
    }
}

TEST(ChineseString, MixedNamesSortAndGroup)
{
    Names names{"阿迪", "王2", "Nike", "3M", "《张三》"};
    EXPECT_EQ(keys(names), (std::vector<std::string>{"##", "AD", "Nike", "W#", "ZS"}));
    EXPECT_EQ(ChineseString::SortArray(names), (Names{"3M", "阿迪", "Nike", "王2", "张三"}));
    EXPECT_EQ(ChineseString::IndexArray(names), (Names{"#", "A", "N", "W", "Z"}));
    EXPECT_EQ(ChineseString::LetterSortArray(names),
              (std::vector<Names>{{"3M"}, {"阿迪"}, {"Nike"}, {"王2"}, {"张三"}}));
}

TEST(ChineseString, LatinAndChineseShareAGroupAndKeysKeepLowerCase)
{
    Names names{"apple", "安", "Adidas", "阿迪", "new balance", " \t李宁\n"};
    // Latin keys keep their later letters lower case, so "Adidas" sorts after "AD" and "Apple".
    EXPECT_EQ(keys(names), (std::vector<std::string>{"A", "AD", "Adidas", "Apple", "LN", "Newbalance"}));
    EXPECT_EQ(ChineseString::IndexArray(names), (Names{"A", "L", "N"}));
    EXPECT_EQ(ChineseString::LetterSortArray(names),
              (std::vector<Names>{{"安", "阿迪", "Adidas", "apple"}, {"李宁"}, {"newbalance"}}));
}

TEST(ChineseString, CleaningRemovesEverySpecialCharacter)
{
    EXPECT_EQ(ChineseString::RemoveSpecialCharacter("《张三》"), "张三");
    EXPECT_EQ(ChineseString::RemoveSpecialCharacter("a,b.c？d、e f~g￥h#i&j<k>l"), "abcdefghijkl");
    EXPECT_EQ(ChineseString::RemoveSpecialCharacter("(1)[2]{3}【4】^@/￡¤|§¨「」『』￠￢￣*（）——+$_€"), "1234");
    EXPECT_EQ(ChineseString::RemoveSpecialCharacter("耐克-Nike!"), "耐克-Nike!");
    EXPECT_EQ(ChineseString::RemoveSpecialCharacter(""), "");
}

// A name that is nothing but punctuation keeps its (empty) place under "#"; an empty list gives
// empty answers everywhere.
TEST(ChineseString, EmptyNamesAndEmptyLists)
{
    Names names{"《》", "3M"};
    EXPECT_EQ(ChineseString::IndexArray(names), (Names{"#"}));
    EXPECT_EQ(ChineseString::LetterSortArray(names), (std::vector<Names>{{"", "3M"}}));
    EXPECT_TRUE(ChineseString::ReturnSortChineseArrar({}).empty());
    EXPECT_TRUE(ChineseString::SortArray({}).empty());
    EXPECT_TRUE(ChineseString::IndexArray({}).empty());
    EXPECT_TRUE(ChineseString::LetterSortArray({}).empty());
}

} // namespace
