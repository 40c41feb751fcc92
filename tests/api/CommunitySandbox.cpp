/*
 * Runs typed API calls against a sandbox server inside the test process and checks both ends of
 * each exchange. SetUp points the client's shared objects at a new sandbox and logs a member in;
 * TearDown undoes this, because those objects outlive the test. A table call goes through run,
 * which turns the main loop until the completion has filled an Outcome. The server's request log
 * is then compared with the expected parameters, and the decoded archive with the raw answer by
 * compareDecoded.
 */
#include "tests/api/CommunitySandbox.h"
#include "tests/support/SandboxCredentials.h"
#include "tests/support/JsonKeys.h"

#include <cstdlib>

#include "api/users/ATUsersModel.h"
#include "core/TQRpcClient.h"
#include "core/XQHttpManager.h"
#include "tests/support/AppTestHome.h"
#include "sandbox/Store.h"

namespace api_test {

namespace {

// Null, "", 0, false and an empty list or object count as no value, since a field holding one of
// them looks the same as a field that was never decoded.
bool hasValue(const kit::Json& value)
{
    if (value.is_null())
        return false;
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    if (value.is_number())
        return value.get<double>() != 0.0;
    if (value.is_boolean())
        return value.get<bool>();
    return !value.empty();
}

} // namespace

bool isCommonKey(const std::string& key)
{
    static const char* const kCommon[] = {"uuid", "platform", "_timestamp", "v", "token", "loginToken", "mode", "sign"};
    for (const char* common : kCommon) {
        if (key == common)
            return true;
    }
    return false;
}

// Walks the source, so fields that only the model has are not reported. Single values are checked
// for being present, not for being equal: a source of 5 against a decoded 7 adds no problem.
void compareDecoded(const kit::Json& archived, const kit::Json& source, const std::string& path,
                    std::vector<std::string>& problems)
{
    if (!hasValue(source))
        return;
    if (!hasValue(archived)) {
        problems.push_back(path + ": left at its default");
        return;
    }
    if (source.is_object()) {
        if (!archived.is_object()) {
            problems.push_back(path + ": not decoded as a model");
            return;
        }
        for (auto it = source.begin(); it != source.end(); ++it) {
            // Tested before the value is looked at, so an undeclared key is reported even when it
            // holds "" or 0. The loop goes on, so one run lists the other keys too.
            if (!archived.contains(it.key())) {
                problems.push_back(path + "." + it.key() + ": no such field in the model");
                continue;
            }
            compareDecoded(archived[it.key()], it.value(), path + "." + it.key(), problems);
        }
        return;
    }
    if (source.is_array()) {
        // With unequal lengths the entries cannot be paired by index, so the comparison of this
        // list stops here.
        if (!archived.is_array() || archived.size() != source.size()) {
            problems.push_back(path + ": list decoded with another length");
            return;
        }
        for (size_t i = 0; i < source.size(); ++i)
            compareDecoded(archived[i], source[i], path + "[" + std::to_string(i) + "]", problems);
    }
}

void CommunitySandboxTest::SetUp()
{
    sandbox_ = std::make_unique<sandbox::InProcess>();
    kiv_test::useSandboxCredentials(sandbox_->appToken(), sandbox_->signingSalt());
    XQServerUrl::resetForTesting();
    XQServerUrl::sharedInstance().setEnvironmentUrl(sandbox_->baseUrl());
    KQUserManager::resetForTesting();
    // A loaded machine may keep the sandbox's answer longer than the app's 10 s: tests wait for it.
    XQHttpManager::sharedInstance().setDefaultTimeoutInterval(kiv_test::kTestRequestTimeout);
    XQHttpManager::sharedInstance().setManager(nullptr);
    TQRpcClient::installTransport();
    // Last, because the session is created in the sandbox's store and saved in the user manager
    // that was reset above.
    login(10001);
}

void CommunitySandboxTest::TearDown()
{
    KQUserManager::resetForTesting();
    XQServerUrl::resetForTesting();
    // Late completions run while the sandbox still exists.
    kit::RunLoop::main().runUntilIdle();
    sandbox_.reset();
    unsetenv("KIV_APP_TOKEN");
    unsetenv("KIV_SIGN_SALT");
    AppSettings::reload();
}

void CommunitySandboxTest::login(int64_t userId)
{
    // Server and client get the same token; without the session in the store, the saved one would
    // be unknown to the server.
    std::string token = sandbox_->server().store().createSession(userId);
    ATUsersModel profile;
    profile.userId = static_cast<int32_t>(userId);
    profile.userName = "测试鞋友";
    KQUserManager::sharedInstance().saveUser(profile, token);
}

void CommunitySandboxTest::logout()
{
    KQUserManager::sharedInstance().logout();
}

Outcome CommunitySandboxTest::run(const std::function<void(Outcome&)>& send)
{
    // The completion writes into the outcome; one that never came within the wait may still come
    // later, so an unfinished outcome is kept for the rest of the program instead of dying here.
    static std::vector<std::unique_ptr<Outcome>> abandoned;
    auto outcome = std::make_unique<Outcome>();
    // The completion keeps a reference to this heap object. Moving the pointer into the abandoned
    // list later does not move the object, so the reference stays valid.
    send(*outcome);
    // A cap only for a wait that would never end: a loaded machine may take many seconds.
    bool finished = kit::RunLoop::main().runUntil([&] { return outcome->done; }, 180.0);
    EXPECT_TRUE(finished) << "no completion within 180 s";
    if (finished)
        return std::move(*outcome);
    Outcome unfinished;
    // The error makes runTable stop at this call.
    unfinished.error = kit::Error{"test", 0, "no completion within the wait"};
    abandoned.push_back(std::move(outcome));
    return unfinished;
}

void CommunitySandboxTest::runTable(const std::vector<Call>& calls)
{
    for (const auto& call : calls) {
        SCOPED_TRACE(std::string(call.method) + " " + call.path);
        // Only the log is cleared; changes made by earlier calls stay in the sandbox, so the order
        // of a table matters.
        sandbox_->server().clearRequests();
        Outcome outcome = run(call.send);
        ASSERT_FALSE(outcome.error) << outcome.error->description;

        auto records = sandbox_->requestLog(call.path);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].method, call.method);
        kit::Json own = kit::Json::object();
        for (auto it = records[0].params.begin(); it != records[0].params.end(); ++it) {
            if (!isCommonKey(it.key()))
                own[it.key()] = it.value();
        }
        // The one endpoint whose own parameter is also a common key sends it through the client.
        kit::Json expected = call.expected;
        // isCommonKey has already kept this key out of the sent parameters, so it is checked on
        // its own and taken out of the expected ones as well.
        if (expected.contains("loginToken")) {
            EXPECT_TRUE(records[0].params.contains("loginToken"));
            expected.erase("loginToken");
        }
        // Compared as sets of keys: the order of a form body is the encoder's business.
        EXPECT_EQ(kiv_test::keysSorted(own), kiv_test::keysSorted(expected))
            << "sent: " << kit::json::compact(own);

        ASSERT_TRUE(outcome.hasResult);
        EXPECT_EQ(outcome.status, call.status) << outcome.msg;
        if (outcome.status != 200 || !outcome.raw)
            continue;
        std::vector<std::string> problems;
        compareDecoded(outcome.archived["data"], (*outcome.raw)["data"], "data", problems);
        for (const auto& problem : problems) {
            // Loose calls forgive undeclared keys only; a field left at its default or a list of
            // another length still fails.
            if (call.loose && problem.find("no such field") != std::string::npos)
                continue;
            ADD_FAILURE() << problem;
        }
    }
}

} // namespace api_test
