#pragma once

namespace sandbox {

class Router;

// Each group of endpoints registers its paths here; registerAllHandlers calls them all. A new group
// adds a file <Group>.cpp with its register function, declares it below and calls it in All.cpp.
void registerClientHandlers(Router& router);
void registerUsersHandlers(Router& router);
void registerStorageHandlers(Router& router);
void registerMonitorHandlers(Router& router);
// Short-video files (Video.cpp).
void registerVideoHandlers(Router& router);
// The live rooms' streams, replays and the switch that ends a live (Live.cpp).
void registerLiveHandlers(Router& router);
// The member profile and remaining client endpoints (Profile.cpp).
void registerProfileHandlers(Router& router);
// The community endpoints (sandbox/handlers/Community.h).
void registerCommunityHandlers(Router& router);
// The member's consulting reports, their thanks, host applications and the report pages
// (LiveReports.cpp); after the community group, whose room reward it extends.
void registerLiveReportHandlers(Router& router);
// Login, registration and password recovery as the login screens speak them (UsersLogin.cpp);
// registered last, so its paths replace the community group's simpler ones.
void registerLoginHandlers(Router& router);
// Password and mobile-number changes of a logged-in member (AccountChanges.cpp); after the login
// group, whose digests and codes they check.
void registerAccountChangeHandlers(Router& router);

// The identify feature's web pages under /web/ (IdentifyPages.cpp).
void registerIdentifyPageHandlers(Router& router);
// The page side of the bridge that every template page of the sandbox runs (IdentifyPages.cpp).
const char* templatePageBridge();
// The news and release pages under /web/ (NewsPages.cpp).
void registerNewsPageHandlers(Router& router);

// The IM service's test hooks (Im.cpp), on loopback only.
void registerImHandlers(Router& router);

void registerAllHandlers(Router& router);

} // namespace sandbox
