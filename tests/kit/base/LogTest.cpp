/*
 * Checks two properties of the log: which messages reach the log file, and which values are
 * blanked before parameters or addresses are written. The first test runs in a temporary home, so
 * it reads back a file of its own. The second needs no home, since the redaction calls take a
 * value and return the cleaned copy.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempHome.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"

namespace {

using kit::Json;
namespace log = kit::log;
using LogTest = TempHome;

TEST_F(LogTest, QuietInTestsAndWritesTheFileWhenAsked)
{
    if (std::getenv("KIV_TEST") && !std::getenv("KIV_LOG_LEVEL")) {
        EXPECT_EQ(log::level(), log::Level::warning);
        EXPECT_FALSE(log::enabled(log::Level::info));
    }
    // The level belongs to the process, not to this test, so it is put back afterwards; file
    // logging is on just for the two messages.
    const log::Level previous = log::level();
    log::setLevel(log::Level::warning);
    log::setFileLogging(true);
    log::info("not written");
    log::warning("disk is full");
    log::setFileLogging(false);
    log::setLevel(previous);
    auto text = kit::files::read(home + "/Library/Caches/logs/kiv.log");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[W] disk is full\n"), std::string::npos);
    EXPECT_EQ(text->find("not written"), std::string::npos);
}

TEST(LogRedaction, SecretsNeverReachALog)
{
    Json params = Json::parse(R"({"userId":7,"token":"t0k","loginToken":"abc","password":"p","sign":"s",
        "nested":[{"pwd":"x","name":"n"}],"Authorization":"Bearer q"})");
    const std::string out = kit::json::compact(log::redact(params));
    // One-letter secrets are searched with their JSON quotes, because a bare p or s also occurs in
    // keys such as password and userId.
    for (const char* secret : {"t0k", "abc", "\"p\"", "\"s\"", "\"x\"", "Bearer"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
    EXPECT_NE(out.find("\"userId\":7"), std::string::npos);
    EXPECT_NE(out.find("\"name\":\"n\""), std::string::npos);

    EXPECT_EQ(log::redactQuery("a=1&token=xyz&loginToken=q&sign=ab&b=2&flag"),
              "a=1&token=<redacted>&loginToken=<redacted>&sign=<redacted>&b=2&flag");
    EXPECT_EQ(log::redactUrl("http://h/p?uuid=1&password=secret#top"), "http://h/p?uuid=1&password=<redacted>#top");
    EXPECT_EQ(log::redactUrl("http://h/p"), "http://h/p");
    EXPECT_FALSE(log::isSensitiveKey("keyword"));
    EXPECT_TRUE(log::isSensitiveKey("oldPwd"));
}

} // namespace
