/*
 * Ties a server and its temporary storage folder to the lifetime of one object. The constructor
 * fills in the options, loads the settings and starts the server, throwing when a step fails; the
 * accessors then ask the running server, and the destructor takes both down again.
 */
#include "kit/testing/Sandbox.h"

#include <cstdlib>
#include <stdexcept>

#include "kit/base/Files.h"
#include "sandbox/Settings.h"

namespace kit::testing {

namespace {

std::string makeTemporaryFolder()
{
    // mkdtemp replaces the six X in place with characters that make the name unique, so the string
    // must be writable and holds the real path afterwards.
    std::string pattern = kit::files::join(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp", "kiv-sandbox-XXXXXX");
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the sandbox");
    return pattern;
}

} // namespace

Sandbox::Sandbox() : Sandbox(Options{}) {}

Sandbox::Sandbox(Options options)
{
    sandbox::ServerOptions serverOptions;
    serverOptions.dataFolder = options.dataFolder.empty() ? std::string(KIV_SOURCE_DIR) + "/sandbox/data" : options.dataFolder;
    serverOptions.storageFolder = makeTemporaryFolder();
    serverOptions.samplePictures = options.samplePictures;
    serverOptions.keepAliveSeconds = 0; // no idle wait: stopping the server stays quick
    if (!sandbox::loadSettings(serverOptions))
        throw std::runtime_error("sandbox settings are missing");
    server_ = std::make_unique<sandbox::Server>(std::move(serverOptions));
    if (!server_->start())
        throw std::runtime_error("the sandbox cannot listen on loopback");
}

Sandbox::~Sandbox()
{
    // Copied first, because the options go away with the server. The folder is removed last, when
    // no server is left that could still use it.
    std::string folder = server_->options().storageFolder;
    server_->stop();
    server_.reset();
    kit::files::remove(folder);
}

std::string Sandbox::baseUrl() const
{
    return server_->baseUrl();
}

std::vector<sandbox::RequestRecord> Sandbox::requestLog() const
{
    return server_->requests();
}

std::vector<sandbox::RequestRecord> Sandbox::requestLog(const std::string& path) const
{
    return server_->requests(path);
}

} // namespace kit::testing
