#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class View;
class ViewController;
} // namespace kit
struct ATRecommendMsgModel;
struct ATSocialModel;

// What the login, registration and recovery screens share: the password digest the server speaks,
// the shake of a wrong field, and the steps of a finished login.
namespace XQLoginSupport {

// The settings key of the digest's two-letter suffix.
inline constexpr const char* kPasswordDigestSuffixKey = "passwordDigestSuffix";

// Lower-case hexadecimal MD5 of the password's UTF-8 bytes followed by the suffix setting. Every
// password the account screens send goes this way, except the Tavu login's.
std::string passwordDigest(const std::string& password);

// A 0.5 s horizontal shake of a field whose content breaks a rule.
void shake(const std::shared_ptr<kit::View>& view);
// Told of every shake (a seam for tests; none by default). Main thread.
using ShakeObserver = std::function<void(const std::shared_ptr<kit::View>&)>;
void setShakeObserver(ShakeObserver observer);

// Saves the member and the login token of a login answer (the token goes to the secure store).
void saveLogin(const ATSocialModel& data);
// The navigation controller of the login flow, dismissed animated; nothing without one.
void dismissLoginFlow(const std::shared_ptr<kit::ViewController>& screen);
// The screen of recommendations shown to a new member.
std::shared_ptr<kit::ViewController> makeRecommendations(const ATRecommendMsgModel& recommend);

} // namespace XQLoginSupport
