#include "Controller/Chat/ChatFeature.h"

#include "Controller/Base/XQDotService.h"
#include "Util/IM/XQIMParser.h"

namespace ChatFeature {

void registerFeature()
{
    XQIMParser::shareInstance().setChatDotRefresher([] { XQDotService::sharedInstance().refreshChatUnreadNum(); });
}

} // namespace ChatFeature
