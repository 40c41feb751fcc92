#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "api/ATMethodFacade.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "sandbox/InProcess.h"

// Fixture of the community endpoint suites: a fresh sandbox per test (so every test starts from the
// sample data), the request client pointed at it with the sandbox's token and salt, and a member
// (10001, "鞋柜里的白色高帮") logged in.
namespace api_test {

// What one request came back with.
struct Outcome {
    bool done = false;
    bool hasResult = false;
    int32_t status = 0;
    std::string msg;
    kit::Json archived;                   // the decoded result, field by field
    std::shared_ptr<const kit::Json> raw; // the answer as it came
    std::optional<kit::Error> error;
};

// A typed completion that records what arrived in `out`.
template <class R> ATCompletion<R> capture(Outcome& out)
{
    return [&out](std::shared_ptr<R> result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json) {
        out.done = true;
        out.error = std::move(error);
        out.raw = std::move(json);
        if (!result)
            return;
        out.hasResult = true;
        out.status = result->status;
        out.msg = result->msg;
        // Through the registry's archive of the class, so that each suite does not compile its own.
        if (const kit::ClassInfo* info = kit::ClassRegistry::shared().find(std::type_index(typeid(R))))
            out.archived = info->archive(result.get());
    };
}

// One endpoint call of a request table: the typed operation with its arguments, and what must
// arrive at the server.
struct Call {
    const char* method;
    const char* path;
    kit::Json expected; // the endpoint's own parameters as the server reads them (texts, lists of texts)
    std::function<void(Outcome&)> send;
    int status = 200;   // the envelope status the sandbox answers with
    bool loose = false; // the answer may carry keys the model does not declare (data this suite does not own)
};

// The keys every request carries besides its own parameters.
bool isCommonKey(const std::string& key);

// Differences between a decoded model (its archive) and the JSON it came from: every key of the
// JSON must be a field of the model, and no field may be left at its default where the JSON has a
// value. Paths name the offending keys ("data.list[0].userInfo.userName").
void compareDecoded(const kit::Json& archived, const kit::Json& source, const std::string& path,
                    std::vector<std::string>& problems);

class CommunitySandboxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs a member in on the client and the sandbox.
    void login(int64_t userId);
    void logout();

    // Sends one request through `send` and runs the main loop until its completion ran.
    Outcome run(const std::function<void(Outcome&)>& send);
    // Runs every call of a table in order: checks method, path and exact parameters at the server,
    // the status, and the decoded result against the answer.
    void runTable(const std::vector<Call>& calls);

    // Sends one typed request and gives its result once the completion ran (null when none came).
    template <class R> std::shared_ptr<R> fetch(const std::function<void(ATCompletion<R>)>& send)
    {
        std::shared_ptr<R> result;
        bool done = false;
        send([&](std::shared_ptr<R> r, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            result = std::move(r);
            done = true;
        });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180)) << "no completion within 60 s";
        return result;
    }

    sandbox::InProcess& sandbox() { return *sandbox_; }

private:
    std::unique_ptr<sandbox::InProcess> sandbox_;
};

} // namespace api_test
