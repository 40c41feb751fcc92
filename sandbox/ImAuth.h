#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// kiv-sandbox --im-auth DATABASE: answers ejabberd's requests on standard input and output from
// the login table the sandbox keeps (authreg: username, realm, password). Returns at the end of
// the input.
int runExtauth(const std::string& database);

} // namespace sandbox
