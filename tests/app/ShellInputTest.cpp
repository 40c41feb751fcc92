/*
 * Checks the two text parsers that drive the shell: parseKivOptions for the command line and
 * parseTour for the tour script, with tourClockStart reading the start time out of parsed steps.
 * Both parsers hand back a result that tests false on bad input and write the reason into the
 * caller's error string. The tests compare that message word for word, so rewording one in a
 * parser means changing it here too.
 */
#include <gtest/gtest.h>

#include "app/KivOptions.h"
#include "app/Tour.h"

namespace {

TEST(KivOptionsTest, ReadsEveryOptionAndRefusesBadOnes)
{
    std::string error;
    // --headless stands alone: the --tour after it is read as the next option, not as its value.
    auto options = parseKivOptions({"--device", "iphone5", "--server", "http://127.0.0.1:8080/", "--home", "/tmp/h",
                                    "--headless", "--tour", "t.tour", "--shots", "out", "--push", "{\"pt\":1}"},
                                   error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->device, "iphone5");
    // The trailing slash given on the command line is dropped.
    EXPECT_EQ(*options->server, "http://127.0.0.1:8080");
    EXPECT_EQ(*options->home, "/tmp/h");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(*options->tour, "t.tour");
    EXPECT_EQ(options->shots, "out");
    ASSERT_EQ(options->pushPayloads.size(), 1u);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The lone --home covers an option that ends the list with its value absent.
    for (const Case& c : std::vector<Case>{{{"--device", "pixel"}, "unknown device \"pixel\""},
                                           {{"--server", "ftp://x"}, "--server needs an http:// or https:// URL"},
                                           {{"--home"}, "--home needs a value"},
                                           {{"--bogus"}, "unknown option --bogus"}}) {
        std::string why;
        EXPECT_FALSE(parseKivOptions(c.args, why));
        EXPECT_EQ(why, c.error);
    }
}

TEST(TourTest, ParsesEveryStepKind)
{
    std::string error;
    // The comment on the first line yields no step, so step i of the result comes from line i + 2
    // of the script.
    auto steps = parseTour("# walk\n"
                           "wait 1.5\n"
                           "tap \"动态\"\n"
                           "tap #loginButton   # by identifier\n"
                           "tap 10,20\n"
                           "longpress \"say \\\"hi\\\"\"\n"
                           "drag 100,500 100,100 0.5\n"
                           "swipeback\n"
                           "type \"球鞋\"\n"
                           "shot home-1\n"
                           "expect \"发现\"\n"
                           "settle\n"
                           "settle 5\n"
                           "expect \"发现\" 0\n"
                           "quiet\n",
                           error);
    ASSERT_TRUE(steps) << error;
    // Fifteen lines less the comment; the assertion also keeps the indexing below within bounds.
    ASSERT_EQ(steps->size(), 14u);
    using K = TourStep::Kind;
    using T = TourStep::Target;
    EXPECT_EQ((*steps)[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ((*steps)[0].seconds, 1.5);
    EXPECT_EQ((*steps)[1].target, T::Text);
    EXPECT_EQ((*steps)[1].text, "动态");
    EXPECT_EQ((*steps)[2].target, T::Identifier);
    // A # right after tap begins an identifier, while the later one on the same line begins a
    // comment.
    EXPECT_EQ((*steps)[2].text, "loginButton");
    EXPECT_EQ((*steps)[3].target, T::Point);
    EXPECT_DOUBLE_EQ((*steps)[3].y, 20);
    // In the script the inner quotes carry backslashes, which the parser takes off.
    EXPECT_EQ((*steps)[4].text, "say \"hi\"");
    EXPECT_DOUBLE_EQ((*steps)[5].y2, 100);
    EXPECT_DOUBLE_EQ((*steps)[5].seconds, 0.5);
    EXPECT_EQ((*steps)[6].kind, K::SwipeBack);
    EXPECT_EQ((*steps)[8].text, "home-1");
    EXPECT_EQ((*steps)[9].line, 11);
    EXPECT_EQ((*steps)[10].kind, K::Settle);
    // A bare settle gets 60 seconds; the next one gives its own 5.
    EXPECT_DOUBLE_EQ((*steps)[10].seconds, 60);
    EXPECT_DOUBLE_EQ((*steps)[11].seconds, 5);
    EXPECT_EQ((*steps)[9].count, -1) << "at least one";
    EXPECT_EQ((*steps)[12].kind, K::Expect);
    // An explicit 0 stays distinct from the -1 of an expect without a number.
    EXPECT_EQ((*steps)[12].count, 0);
    EXPECT_EQ((*steps)[13].kind, K::Quiet);
    EXPECT_DOUBLE_EQ((*steps)[13].seconds, 60);
}

// A tour's clock step is its first; it names a moment in UTC.
TEST(TourTest, AClockStepSetsTheStartInUtc)
{
    std::string error;
    auto steps = parseTour("# a fixed day\nclock 2026-05-16 10:30\nwait 1\n", error);
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ(tourClockStart(*steps), 1778927400.0); // 2026-05-16 10:30:00 UTC
    auto plain = parseTour("wait 1\n", error);
    ASSERT_TRUE(plain);
    // Without a clock step the answer is empty.
    EXPECT_FALSE(tourClockStart(*plain));
}

TEST(TourTest, ReportsTheLineOfABadStep)
{
    struct Case {
        std::string script, error;
    };
    for (const Case& c : std::vector<Case>{
             {"wait\n", "line 1: wait takes a number of seconds"},
             {"\n\ntap nowhere\n", "line 3: tap takes \"TEXT\", #ID or X,Y"},
             {"shot ../../etc/x\n", "line 1: a shot name uses letters, digits, '-' and '_' only"},
             {"type \"open\n", "line 1: unclosed quote"},
             {"jump 1\n", "line 1: unknown step \"jump\""},
             {"wait 1\nsettle -2\n", "line 2: settle takes a number of seconds"},
             {"clock 2026-02-30 10:00\n", "line 1: clock takes a moment YYYY-MM-DD HH:MM (UTC)"},
             {"clock 2026-05-16\n", "line 1: clock takes a moment YYYY-MM-DD HH:MM (UTC)"},
             {"clock 2026-05-16 24:00\n", "line 1: clock takes a moment YYYY-MM-DD HH:MM (UTC)"},
             {"wait 1\nclock 2026-05-16 10:00\n", "line 2: clock must be the tour's first step"},
             {"expect \"x\" 1.5\n", "line 1: expect takes one quoted text and a number of views"},
             {"expect \"x\" -1\n", "line 1: expect takes one quoted text and a number of views"},
         }) {
        // A fresh string for each case keeps an earlier message from matching.
        std::string error;
        EXPECT_FALSE(parseTour(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
