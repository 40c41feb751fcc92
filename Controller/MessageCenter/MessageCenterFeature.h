#pragma once

#include "Controller/MessageCenter/XQMessageCenterServices.h"

// The message centre feature's one front door, called once at start-up: it keeps the composing
// and picture tools the shell hands in and registers the typed routes of its screens
// (XQMessageCenterRoute, XQFansListRoute; Model/Routes/MessageCenterRoutes.h).
namespace MessageCenterFeature {

void registerFeature(XQMessageCenterServices services);

} // namespace MessageCenterFeature
