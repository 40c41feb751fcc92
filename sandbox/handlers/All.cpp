/*
 * Fills one router with every handler group in a fixed order; the login group must stay ahead of
 * the account-change group, whose handlers are meant to answer on the paths it registers.
 */
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerAllHandlers(Router& router)
{
    registerClientHandlers(router);
    registerUsersHandlers(router);
    registerStorageHandlers(router);
    registerMonitorHandlers(router);
    registerVideoHandlers(router);
    registerLiveHandlers(router);
    registerProfileHandlers(router);
    registerCommunityHandlers(router);
    registerLiveReportHandlers(router);
    registerLoginHandlers(router);
    registerAccountChangeHandlers(router);
    registerIdentifyPageHandlers(router);
    registerNewsPageHandlers(router);
    registerImHandlers(router);
}

} // namespace sandbox
