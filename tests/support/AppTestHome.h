#pragma once

// What the application's test fixtures share: a fresh app home for each test with the core's
// shared services reset, and the in-process sandbox with the client signing for it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/SandboxCredentials.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQRpcClient.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ImageLoader.h"
#include "sandbox/InProcess.h"

namespace kiv_test {

// Seconds without transfer before a test's request times out (the waits for answers end at 60 s).
inline constexpr double kTestRequestTimeout = 120;

// Makes an empty <temp>/kiv-<tag>-<pid>-<test name> the app home and resets the core's shared
// services: defaults, member session, server address, configuration, named-cache memory and the
// HTTP manager; the request client is the facades' transport, as at launch. Returns the home.
inline std::filesystem::path freshAppHome(const std::string& tag)
{
    auto home = std::filesystem::temp_directory_path() /
                ("kiv-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home);
    kit::files::setHome(home.string());
    kit::UserDefaults::resetStandard();
    KQUserManager::resetForTesting();
    XQServerUrl::resetForTesting();
    XQDefaultModel::resetForTesting();
    RZAutoCodingWarp::dropMemoryTier();
    // A loaded machine may keep the sandbox's answer longer than the app's 10 s: tests wait for it.
    XQHttpManager::sharedInstance().setDefaultTimeoutInterval(kTestRequestTimeout);
    kit::net::ImageLoader::setDefaultTimeoutInterval(kTestRequestTimeout);
    XQHttpManager::sharedInstance().setManager(nullptr);
    TQRpcClient::installTransport();
    return home;
}

// Starts the sandbox server and has the client sign with its token and salt and talk to it.
inline std::unique_ptr<sandbox::InProcess> startSandbox(sandbox::InProcess::Options options = {})
{
    auto sandbox = std::make_unique<sandbox::InProcess>(std::move(options));
    useSandboxCredentials(sandbox->appToken(), sandbox->signingSalt(), sandbox->baseUrl());
    XQServerUrl::sharedInstance().setEnvironmentUrl(sandbox->baseUrl());
    return sandbox;
}

// A request's own parameters: `params` without the keys the client adds to every request.
inline kit::Json withoutCommonParams(const kit::Json& params)
{
    static const char* const kCommon[] = {"uuid", "platform", "_timestamp", "v", "token", "loginToken", "mode", "sign"};
    kit::Json own = kit::Json::object();
    for (auto it = params.begin(); it != params.end(); ++it) {
        bool common = false;
        for (const char* key : kCommon)
            common = common || it.key() == key;
        if (!common)
            own[it.key()] = it.value();
    }
    return own;
}

} // namespace kiv_test
