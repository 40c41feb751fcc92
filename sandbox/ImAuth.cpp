/*
 * Answers ejabberd's external authentication requests from a SQLite login table. runExtauth opens
 * the table and hands standard input and output to serve, which takes one length-prefixed frame at
 * a time, has it parsed and looked up, and writes a fixed four-byte reply before it reads the
 * next. A frame that cannot be parsed, a query that fails and a missing row all end in the same
 * reply, a no.
 */
#include "sandbox/ImAuth.h"

#include <cstdio>

#include <sqlite3.h>
#include <unistd.h>

namespace sandbox {
namespace {

// Loops because a pipe may deliver fewer bytes than asked for. End of input and a read error both
// give false; a size of 0 succeeds without reading.
bool readFully(int fd, char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::read(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Two big-endian numbers: the length 2, then 1 or 0, so a yes is the bytes 0 2 0 1. A short write
// counts as a failure.
bool writeAnswer(int out, bool yes)
{
    const unsigned char frame[4] = {0, 2, 0, static_cast<unsigned char>(yes ? 1 : 0)};
    return ::write(out, frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
}

// Texts are bound whole: one with a NUL in it is not the text before the NUL.
void bind(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The placeholders must stand in the order user, server, password.
bool found(sqlite3* db, const char* sql, const ExtauthRequest& request, bool withPassword)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bind(statement, 1, request.user);
    bind(statement, 2, request.server);
    if (withPassword)
        bind(statement, 3, request.password);
    const bool row = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return row;
}

} // namespace

// "auth:7:kiv.test:a:b" gives the password "a:b"; "isuser:7:kiv.test" leaves the loop at the third
// field with the password empty.
std::optional<ExtauthRequest> readExtauthRequest(std::string_view frame)
{
    ExtauthRequest request;
    size_t start = 0;
    std::string* fields[] = {&request.operation, &request.user, &request.server, &request.password};
    for (size_t i = 0; i < 4; ++i) {
        // The password is the rest of the frame: it may hold ':' itself.
        size_t colon = i == 3 ? std::string_view::npos : frame.find(':', start);
        *fields[i] = std::string(frame.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    if (request.operation.empty() || request.user.empty() || request.server.empty())
        return std::nullopt;
    if (request.operation == "auth" && request.password.empty())
        return std::nullopt;
    return request;
}

std::unique_ptr<ExtauthTable> ExtauthTable::open(const std::string& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for another connection's lock before a query fails.
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<ExtauthTable>(new ExtauthTable(db));
}

ExtauthTable::~ExtauthTable()
{
    sqlite3_close(db_);
}

bool ExtauthTable::answer(std::string_view frame)
{
    auto request = readExtauthRequest(frame);
    if (request && request->operation == "auth")
        return found(db_, "SELECT 1 FROM authreg WHERE username = ? AND realm = ? AND password = ?", *request, true);
    if (request && request->operation == "isuser")
        return found(db_, "SELECT 1 FROM authreg WHERE username = ? AND realm = ?", *request, false) ||
               found(db_, "SELECT 1 FROM members WHERE username = ? AND realm = ?", *request, false);
    return false;
}

bool ExtauthTable::serve(int in, int out)
{
    for (;;) {
        unsigned char length[2];
        if (!readFully(in, reinterpret_cast<char*>(length), 2))
            return true;
        // The high byte comes first: 1 and 4 make 260.
        std::string frame(static_cast<size_t>(length[0]) << 8 | length[1], '\0');
        if (!readFully(in, frame.data(), frame.size()))
            return true;
        if (!writeAnswer(out, answer(frame)))
            return false;
    }
}

int runExtauth(const std::string& database)
{
    auto table = ExtauthTable::open(database);
    if (!table) {
        std::fprintf(stderr, "kiv-sandbox: the login table %s cannot be read\n", database.c_str());
        return 1;
    }
    table->serve(0, 1);
    return 0;
}

} // namespace sandbox
