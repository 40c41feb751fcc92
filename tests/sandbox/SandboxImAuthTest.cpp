// The IM server's login check over the sandbox's login table (kiv-sandbox --im-auth).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include "kit/base/Files.h"
#include "sandbox/ImAuth.h"

namespace {

// Checks login answers against a small SQLite file built anew for each test in its own temporary
// folder. SetUp writes the rows and closes its connection before ExtauthTable opens the same file.
// One test asks for single answers directly; the other sends length-prefixed frames through
// serve().
class SandboxImAuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the XXXXXX in place.
        char pattern[] = "/tmp/kiv-im-auth-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string path = kit::files::join(folder, "auth.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // 10001 stands only in authreg and 10002 only in members, so the cases can tell a login
        // from mere membership.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE authreg(username TEXT NOT NULL, realm TEXT NOT NULL, password TEXT NOT NULL);"
                               "CREATE TABLE members(username TEXT NOT NULL, realm TEXT NOT NULL);"
                               "INSERT INTO authreg VALUES('10001', 'kiv.test', 'token');"
                               "INSERT INTO members VALUES('10002', 'kiv.test');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        table = sandbox::ExtauthTable::open(path);
        ASSERT_TRUE(table);
    }
    void TearDown() override
    {
        table.reset();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<sandbox::ExtauthTable> table;
};

TEST_F(SandboxImAuthTest, ALoginIsTakenOnlyAsTheTableHoldsIt)
{
    using namespace std::string_literals;
    struct Case {
        std::string frame;
        bool yes;
    };
    // The s suffix keeps a NUL and the text after it in the frame; a plain literal would be cut at
    // the NUL.
    const Case cases[] = {
        {"auth:10001:kiv.test:token", true},
        {"isuser:10001:kiv.test", true},
        {"isuser:10002:kiv.test", true}, // a member without a login
        {"auth:10002:kiv.test:token", false},
        {"auth:10001:kiv.test:wrong", false},
        {"auth:10001:other.test:token", false},
        {"auth:10001:kiv.test:token:more", false}, // the password is the rest of the frame
        {"auth:10001:kiv.test:' OR '1'='1", false},
        // A NUL ends nothing: the text before it is not the text.
        {"auth:10001:kiv.test:token\0tail"s, false},
        {"auth:10001\0x:kiv.test:token"s, false},
        {"isuser:10001:kiv.test\0"s, false},
        {"setpass:10001:kiv.test:token", false},
        {"auth:10001:kiv.test:", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->answer(c.frame), c.yes) << c.frame;
}

TEST_F(SandboxImAuthTest, EachWholeFrameOfTheInputGetsOneAnswer)
{
    std::string input;
    for (std::string frame : {"auth:10001:kiv.test:token", "isuser:10003:kiv.test"}) {
        // Two length bytes, high byte first: the 25 characters of the first frame give 0 and 25.
        input += static_cast<char>(frame.size() >> 8);
        input += static_cast<char>(frame.size() & 0xff);
        input += frame;
    }
    // Announces 0x40, or 64, bytes but brings 10. The explicit count of 12 is needed because the
    // text starts with a NUL.
    input += std::string("\0\x40isuser:100", 12); // broken off inside a frame: no answer
    const int in = ::memfd_create("in", 0);
    const int out = ::memfd_create("out", 0);
    ASSERT_EQ(::write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // The write left the offset at the end, where serve() would find nothing to read.
    ASSERT_EQ(::lseek(in, 0, SEEK_SET), 0);
    EXPECT_TRUE(table->serve(in, out));
    // Room for more than the expected 8 bytes, so that an answer to the broken frame would show up
    // in the count.
    std::string answers(16, '\0');
    ASSERT_EQ(::pread(out, answers.data(), answers.size(), 0), 8);
    answers.resize(8);
    // Each answer is a length of 2, then 1 for yes or 0 for no: 10001 is taken, 10003 is in
    // neither table.
    EXPECT_EQ(answers, std::string("\0\2\0\1\0\2\0\0", 8));
    ::close(in);
    ::close(out);
}

} // namespace
