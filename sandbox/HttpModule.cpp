/*
 * Opens the sandbox's HTTP layer from a shared library at run time and asks it for a transport.
 * The candidate paths are tried in order, and the first library with a fitting module table wins.
 * That table is cached under a mutex, so later calls go straight to making a transport. A failed
 * search is not cached: the next call tries again.
 */
#include "sandbox/HttpModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "kit/base/Files.h"

#ifndef KIV_SANDBOX_HTTP_MODULE_NAME
#define KIV_SANDBOX_HTTP_MODULE_NAME "libkiv_sandbox_http.so"
#endif

namespace sandbox {

namespace {

std::vector<std::string> httpModuleCandidates()
{
#ifdef KIV_SANDBOX_HTTP_MODULE_PATH
    return kit::files::moduleCandidates(KIV_SANDBOX_HTTP_MODULE_NAME, KIV_SANDBOX_HTTP_MODULE_PATH);
#else
    return kit::files::moduleCandidates(KIV_SANDBOX_HTTP_MODULE_NAME, nullptr);
#endif
}

// Opened once; never closed (its threads and the library's set-up live as long as the process).
const http::Module* httpModule(std::string& error)
{
    static std::mutex mutex;
    static const http::Module* module = nullptr;
    std::lock_guard lock(mutex);
    if (module)
        return module;
    // Collects one reason for each rejected path; the text reaches the caller only if no candidate
    // fits.
    std::string reasons;
    for (const auto& path : httpModuleCandidates()) {
        std::error_code missing;
        if (!std::filesystem::is_regular_file(path, missing)) {
            reasons += "; no " + path;
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            reasons += std::string("; ") + (why ? why : path);
            continue;
        }
        auto entry = reinterpret_cast<http::ModuleEntryFunction>(dlsym(handle, http::kModuleEntry));
        const http::Module* found = entry ? entry() : nullptr;
        // The version is compared before makeTransport is read, as another version may lay the
        // table out differently.
        if (found && found->version == http::kModuleVersion && found->makeTransport) {
            module = found;
            return module;
        }
        reasons += "; " + path + " is not the sandbox's HTTP module of this version";
        // Only a rejected library is closed, after the last use of its table.
        dlclose(handle);
    }
    error = "the sandbox's HTTP module cannot be opened" + reasons;
    return nullptr;
}

} // namespace

std::unique_ptr<http::Transport> openHttpTransport(http::TransportOptions options, std::string& error)
{
    const http::Module* module = httpModule(error);
    if (!module)
        return nullptr;
    auto transport = module->makeTransport(std::move(options));
    if (!transport)
        error = "the sandbox's HTTP module made no server";
    return transport;
}

} // namespace sandbox
