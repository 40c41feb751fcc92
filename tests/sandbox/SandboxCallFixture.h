// A sandbox in the test's process and signed calls to it, as the program signs them: with a member,
// the call carries a fresh login of theirs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "api/ATRequestSign.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

// Sends signed requests to a sandbox server held in the test's own process. SetUp gives each test
// a new sandbox and HTTP session. call() then completes and signs the parameters, sends them and
// turns the main run loop until the answer comes, so tests read sequentially.
class SandboxCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox_ = std::make_unique<sandbox::InProcess>();
        session_ = kit::net::HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120});
    }

    kit::Json call(const std::string& method, const std::string& path, kit::Json params, int64_t member = 0)
    {
        if (member)
            params["loginToken"] = sandbox_->server().store().createSession(member);
        params["platform"] = "iphone";
        params["_timestamp"] = "1700000000000";
        params["token"] = sandbox_->appToken();
        params["mode"] = "0";
        // Signed last, because the signature is computed from params as they stand here; a field
        // set afterwards would not be covered.
        params["sign"] = ATRequestSign::signWithSalt(params, sandbox_->signingSalt());
        auto answer = std::make_shared<std::optional<kit::Json>>();
        // Holds a share of the slot, so a completion that comes after the wait has given up still
        // writes to live memory. An answer without JSON becomes its HTTP status, such as {"http":
        // 404}.
        auto completion = [answer](const std::optional<kit::Json>& json, const std::optional<kit::Error>&,
                                   const kit::net::Response& response) {
            *answer = json ? *json : kit::Json{{"http", response.statusCode}};
        };
        if (method == "POST")
            session_->POST(sandbox_->baseUrl() + path, params, completion);
        else
            session_->GET(sandbox_->baseUrl() + path, params, completion);
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer->has_value(); }, 180));
        return answer->value_or(kit::Json());
    }

    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<kit::net::HttpSession> session_;
};
