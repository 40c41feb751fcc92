/*
 * Checks that the shared defaults store keeps typed values in one JSON file under the home folder,
 * and that it copes with a reload, a damaged file, a change of home and a home it cannot write to.
 * Each test gets its own home and a reset store. Resetting again in mid-test drops what is held in
 * memory, so the reads that follow must come from the file, even through a reference taken
 * earlier.
 */
#include <gtest/gtest.h>

#include "TempHome.h"
#include "kit/base/Files.h"
#include "kit/base/UserDefaults.h"

namespace {

using kit::Json;
using kit::UserDefaults;
namespace files = kit::files;

class UserDefaultsTest : public TempHome {
protected:
    void SetUp() override
    {
        // The base sets up the home first, so that the reset store next looks there and not at an
        // earlier test's file.
        TempHome::SetUp();
        UserDefaults::resetStandard();
    }
    std::string file() const { return home + "/Library/Preferences/defaults.json"; }
};

TEST_F(UserDefaultsTest, ValuesOfEachKindPersistAcrossReload)
{
    auto& d = UserDefaults::standard();
    EXPECT_FALSE(d.boolForKey("RZDarkMode"));
    EXPECT_EQ(d.integerForKey("KQWEBSOCKETPORT"), 0);
    EXPECT_FALSE(d.stringForKey("LAST_LOGINID"));

    d.setBool(true, "RZDarkMode");
    d.setInteger(8080, "KQWEBSOCKETPORT");
    d.setDouble(2.5, "ratio");
    d.setString("13800000000", "LAST_LOGINID");
    // The explicit length 3 keeps the leading NUL, and 0xff is never valid UTF-8, so the bytes
    // cannot pass as plain JSON text.
    d.setData(std::string("\0\xff\x01", 3), "blob");
    d.setObject(Json::parse(R"({"HomeAdvertising":{"img":"a.png"}})"), "defaultModel");
    EXPECT_TRUE(files::exists(file())) << "every change is written at once";

    UserDefaults::resetStandard();
    EXPECT_TRUE(d.boolForKey("RZDarkMode"));
    EXPECT_EQ(d.integerForKey("KQWEBSOCKETPORT"), 8080);
    EXPECT_EQ(d.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(d.stringForKey("LAST_LOGINID"), "13800000000");
    EXPECT_EQ(d.dataForKey("blob"), std::string("\0\xff\x01", 3));
    EXPECT_EQ(kit::json::text(kit::json::dictionary(d.objectForKey("defaultModel"), "HomeAdvertising"), "img"),
              "a.png");

    // Lenient readings across kinds, as the platform gives them.
    EXPECT_EQ(d.stringForKey("KQWEBSOCKETPORT"), "8080");
    // The value is above the 32-bit range, so the reading must be 64 bits wide.
    EXPECT_EQ(d.integerForKey("LAST_LOGINID"), 13800000000);
    EXPECT_TRUE(d.boolForKey("KQWEBSOCKETPORT"));
    EXPECT_FALSE(d.stringForKey("defaultModel"));

    d.removeObjectForKey("LAST_LOGINID");
    // Setting an empty Json removes the key, just as removeObjectForKey() does.
    d.setObject(Json(), "ratio");
    UserDefaults::resetStandard();
    EXPECT_FALSE(d.hasKey("LAST_LOGINID"));
    EXPECT_FALSE(d.hasKey("ratio"));
    EXPECT_TRUE(d.synchronize());
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideAndDefaultsStartEmpty)
{
    // The three cases are JSON cut short, valid JSON whose top level is no dictionary, and an
    // empty file.
    for (const char* damage : {"{\"RZDarkMode\": tru", "[1,2]", ""}) {
        ASSERT_TRUE(files::writeAtomically(file(), damage));
        UserDefaults::resetStandard();
        auto& d = UserDefaults::standard();
        EXPECT_FALSE(d.boolForKey("RZDarkMode")) << damage;
        EXPECT_EQ(files::read(file() + ".damaged"), damage);
        // The damaged file is moved rather than copied, which leaves the name free for the next
        // write.
        EXPECT_FALSE(files::exists(file()));
        d.setBool(true, "RZDarkMode");
        UserDefaults::resetStandard();
        EXPECT_TRUE(d.boolForKey("RZDarkMode"));
    }
}

TEST_F(UserDefaultsTest, MissingHomeIsCreatedAndAHomeChangeIsFollowed)
{
    auto& d = UserDefaults::standard();
    d.setString("first", "k");
    const std::string other = home + "/deep/other/home";
    files::setHome(other);
    EXPECT_FALSE(d.stringForKey("k")) << "a new home has its own defaults";
    // None of the folders under the new home exist yet; this write has to create them.
    d.setString("second", "k");
    EXPECT_TRUE(files::exists(other + "/Library/Preferences/defaults.json"));
    files::setHome(home);
    EXPECT_EQ(d.stringForKey("k"), "first");
}

TEST_F(UserDefaultsTest, UnwritableHomeIsNotFatal)
{
    ASSERT_TRUE(files::writeAtomically(home + "/file", "x"));
    files::setHome(home + "/file/home"); // a file stands where a folder should be
    auto& d = UserDefaults::standard();
    d.setBool(true, "flag");
    EXPECT_TRUE(d.boolForKey("flag")) << "kept in memory";
    EXPECT_FALSE(d.synchronize());
}

} // namespace
