#pragma once

#include <string>

#include "kit/base/Json.h"
#include "sandbox/Router.h"

// What the sign-in endpoints share (UsersLogin.cpp, UsersAccount.cpp, AccountChanges.cpp): their
// refusal statuses, the mobile number's form, the check of an SMS code issued by the login group,
// and the answer of every login and registration.
namespace sandbox::community {

inline constexpr int kStatusWrongCode = 1002;
inline constexpr int kStatusMobileTaken = 1003;

// Eleven digits.
bool isMobileNumber(const std::string& text);

// The request's "code" is the one last issued for `mobile` (document "login", "smsCodes"), and that
// code is not void after too many wrong tries.
bool issuedCodeMatches(Context& context, const std::string& mobile);

// The answer of every login and registration: the member's record, the next step of the login
// screens, the social id and session token, and the recommendations shown after a first login.
kit::Json loginAnswer(Store& store, kit::Json userInfo, int next, const std::string& socialId,
                      const std::string& token);

} // namespace sandbox::community
