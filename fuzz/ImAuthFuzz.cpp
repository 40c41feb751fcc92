// The IM server's login check over the sandbox's login table: the input is what the server writes
// on the check's standard input (frames of a two-byte length and a text "auth:User:Server:Password"
// or "isuser:User:Server"). Each whole frame gets one answer; a login is taken only for the member,
// realm and token exactly as the table holds them, whatever the texts hold (quotes, NULs, colons).
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <sqlite3.h>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Files.h"
#include "sandbox/ImAuth.h"

namespace {

constexpr std::string_view kMember = "10001";
constexpr std::string_view kKnown = "10002"; // a member without a login
constexpr std::string_view kRealm = "kiv.test";
constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

sandbox::ExtauthTable& table()
{
    static sandbox::ExtauthTable* made = [] {
        const std::string path = kit::files::join(fuzz::scratchFolder(), "auth.sqlite");
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            std::abort();
        const std::string sql = "CREATE TABLE authreg(username TEXT NOT NULL, realm TEXT NOT NULL, password TEXT NOT NULL);"
                                "CREATE TABLE members(username TEXT NOT NULL, realm TEXT NOT NULL);"
                                "INSERT INTO authreg VALUES('" + std::string(kMember) + "', '" + std::string(kRealm) + "', '" +
                                std::string(kToken) + "');"
                                "INSERT INTO members VALUES('" + std::string(kKnown) + "', '" + std::string(kRealm) + "');";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(db);
        return sandbox::ExtauthTable::open(path).release();
    }();
    if (!made)
        std::abort();
    return *made;
}

// What the answer must be, read from the frame by its plain rule.
bool expected(std::string_view frame)
{
    auto field = [&frame]() {
        const size_t colon = frame.find(':');
        std::string_view head = frame.substr(0, colon);
        frame = colon == std::string_view::npos ? std::string_view() : frame.substr(colon + 1);
        return head;
    };
    const std::string_view operation = field();
    const std::string_view user = field();
    const std::string_view server = field();
    const std::string_view password = frame;
    if (server != kRealm)
        return false;
    if (operation == "auth")
        return user == kMember && password == kToken;
    if (operation == "isuser")
        return user == kMember || user == kKnown;
    return false;
}

int memoryFile(std::string_view bytes)
{
    const int fd = ::memfd_create("kiv-fuzz-auth", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const std::string_view input = fuzz::textOf(data, size);
    std::vector<bool> answers;
    for (size_t at = 0; at + 2 <= input.size();) {
        const size_t length = static_cast<size_t>(data[at]) << 8 | data[at + 1];
        if (at + 2 + length > input.size())
            break; // broken off inside a frame: the check ends without an answer
        answers.push_back(expected(input.substr(at + 2, length)));
        at += 2 + length;
    }
    const int in = memoryFile(input);
    const int out = memoryFile({});
    fuzz::require(table().serve(in, out), "every answer is written");
    const off_t written = ::lseek(out, 0, SEEK_CUR);
    fuzz::require(written == static_cast<off_t>(answers.size() * 4), "one answer per whole frame");
    std::string got(static_cast<size_t>(written), '\0');
    fuzz::require(::pread(out, got.data(), got.size(), 0) == written, "the answers read back");
    for (size_t i = 0; i < answers.size(); ++i) {
        fuzz::require(got.compare(i * 4, 3, std::string("\0\2\0", 3)) == 0, "an answer is a two-byte frame");
        fuzz::require(got[i * 4 + 3] == (answers[i] ? 1 : 0), "a login is taken exactly when the table holds it");
    }
    ::close(in);
    ::close(out);
    return 0;
}
