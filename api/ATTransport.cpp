/*
 * Keeps one process-wide transport behind a mutex; callers get shared ownership, so a replaced
 * transport lives until its last user lets go.
 */
#include "api/ATTransport.h"

#include <mutex>

namespace {

std::mutex gMutex;
std::shared_ptr<ATTransport> gTransport;

} // namespace

void ATTransport::install(std::shared_ptr<ATTransport> transport)
{
    std::lock_guard lock(gMutex);
    gTransport = std::move(transport);
}

std::shared_ptr<ATTransport> ATTransport::installed()
{
    std::lock_guard lock(gMutex);
    return gTransport;
}
