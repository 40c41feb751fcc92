#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sandbox/Server.h"

namespace kit::testing {

// The sandbox API server started inside the test process on a free loopback port, with the sample
// data of sandbox/data and a storage folder of its own (removed again when the helper goes).
class Sandbox final {
public:
    struct Options {
        bool samplePictures = false; // generate the sample pictures (slower; only tests that need them)
        std::string dataFolder;      // empty: the repository's sandbox/data
    };

    Sandbox();
    explicit Sandbox(Options options);
    ~Sandbox();

    std::string baseUrl() const;
    // Every request the server received so far, oldest first.
    std::vector<sandbox::RequestRecord> requestLog() const;
    std::vector<sandbox::RequestRecord> requestLog(const std::string& path) const;

    sandbox::Server& server() { return *server_; }
    const std::string& appToken() const { return server_->options().appToken; }
    const std::string& signingSalt() const { return server_->options().signingSalt; }
    const std::string& storageFolder() const { return server_->options().storageFolder; }

private:
    std::unique_ptr<sandbox::Server> server_;
};

} // namespace kit::testing
