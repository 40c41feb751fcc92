#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sandbox/Server.h"

namespace sandbox {

// The sandbox API server started inside the calling process (a test, a benchmark) on a free
// loopback port, with the sample data of sandbox/data and a storage folder of its own (removed
// again when the helper goes).
class InProcess final {
public:
    struct Options {
        bool samplePictures = false; // generate the sample pictures (slower; only tests that need them)
        std::string dataFolder;      // empty: the repository's sandbox/data
        int generatedTrends = 40;    // trends generated for the follow feed (ServerOptions)
        bool im = false;             // start the IM service (a Prosody server) too; throws when it cannot
        bool imDeliveries = false;   // the sample chats' unread lines wait for member 10001's login
        bool imAnswers = false;      // the sample peers answer a private text after 1-2 s
    };

    InProcess();
    explicit InProcess(Options options);
    ~InProcess();

    std::string baseUrl() const;
    // Every request the server answered so far, in the order it answered them (two requests in
    // flight together may stand in either order).
    std::vector<RequestRecord> requestLog() const;
    std::vector<RequestRecord> requestLog(const std::string& path) const;

    Server& server() { return *server_; }
    const std::string& appToken() const { return server_->options().appToken; }
    const std::string& signingSalt() const { return server_->options().signingSalt; }
    const std::string& storageFolder() const { return server_->options().storageFolder; }

private:
    std::unique_ptr<Server> server_;
};

} // namespace sandbox
