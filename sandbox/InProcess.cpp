#include "sandbox/InProcess.h"
#include "kiv/SourceDir.h"

#include <cstdlib>
#include <stdexcept>

#include "kit/base/Files.h"
#include "sandbox/Settings.h"

namespace sandbox {

namespace {

std::string makeTemporaryFolder()
{
    std::string pattern = kit::files::join(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp",
                                           "kiv-sandbox-XXXXXX");
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the sandbox");
    return pattern;
}

} // namespace

InProcess::InProcess() : InProcess(Options{}) {}

InProcess::InProcess(Options options)
{
    ServerOptions serverOptions;
    serverOptions.dataFolder = options.dataFolder.empty() ? std::string(KIV_SOURCE_DIR) + "/sandbox/data"
                                                          : options.dataFolder;
    serverOptions.storageFolder = makeTemporaryFolder();
    serverOptions.samplePictures = options.samplePictures;
    serverOptions.generatedTrends = options.generatedTrends;
    if (!loadSettings(serverOptions))
        throw std::runtime_error("sandbox settings are missing");
    // Connections are kept alive as by any server (a stop ends their idle waits at once); a kept
    // one waiting for its next request gives its thread up to a connection that waits for one.
    serverOptions.im = options.im;
    serverOptions.imDeliveries = options.imDeliveries;
    serverOptions.imAnswers = options.imAnswers;
    // scripts/im-check runs the IM suites against another server.
    if (const char* server = std::getenv("KIV_IM_SERVER"); server && *server)
        serverOptions.imServer = server;
    if (const char* auth = std::getenv("KIV_IM_AUTH_PROGRAM"); auth && *auth)
        serverOptions.imAuthProgram = auth;
    server_ = std::make_unique<Server>(std::move(serverOptions));
    if (!server_->start())
        throw std::runtime_error("the sandbox cannot serve on loopback: " + server_->error());
    if (options.im && !server_->imError().empty())
        throw std::runtime_error("the sandbox's IM service is not running: " + server_->imError());
}

InProcess::~InProcess()
{
    std::string folder = server_->options().storageFolder;
    server_->stop();
    server_.reset();
    kit::files::remove(folder);
}

std::string InProcess::baseUrl() const
{
    return server_->baseUrl();
}

std::vector<RequestRecord> InProcess::requestLog() const
{
    return server_->requests();
}

std::vector<RequestRecord> InProcess::requestLog(const std::string& path) const
{
    return server_->requests(path);
}

} // namespace sandbox
