#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace sandbox {

// A request of ejabberd's external authentication protocol (one frame's text after its two-byte
// length): "auth:User:Server:Password", "isuser:User:Server", and others this answers with no.
struct ExtauthRequest {
    std::string operation;
    std::string user;
    std::string server;
    std::string password;
};
std::optional<ExtauthRequest> readExtauthRequest(std::string_view frame);

// The login table of `database`, opened read-only, answering one request frame at a time: "auth" is
// yes for a live login (member, realm and token exactly as stored), "isuser" for a member with a
// login or a known member; anything else is no.
class ExtauthTable final {
public:
    static std::unique_ptr<ExtauthTable> open(const std::string& database);
    ~ExtauthTable();
    bool answer(std::string_view frame);
    // Answers the frames of `in` (a two-byte length, then the text) on `out` until `in` ends or
    // breaks off inside a frame. False when an answer could not be written.
    bool serve(int in, int out);

    ExtauthTable(const ExtauthTable&) = delete;
    ExtauthTable& operator=(const ExtauthTable&) = delete;

private:
    explicit ExtauthTable(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

// kiv-sandbox --im-auth DATABASE: answers ejabberd's requests on standard input and output from
// the login table the sandbox keeps (authreg: username, realm, password). Returns at the end of
// the input.
int runExtauth(const std::string& database);

} // namespace sandbox
