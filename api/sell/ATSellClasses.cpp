#include "api/sell/ATSellClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/sell/ATSellListFacade.h"
#include "api/sell/ATSellRemindFacade.h"
#include "api/sell/ATSellDetailFacade.h"
#include "api/sell/ATSellStatusFacade.h"
#include "api/sell/ATSellReplyFacade.h"
#include "api/sell/ATSellAddReplyFacade.h"
#include "api/sell/ATSellDelReplyFacade.h"
#include "api/sell/ATSellLightFacade.h"
#include "api/sell/ATSellModel.h"
#include "api/sell/ATSellListModel.h"
#include "api/sell/ATSellDetailModel.h"
#include "api/sell/ATSellReplyListModel.h"
#include "api/sell/ATSellReplyModel.h"
#include "api/sell/ATSellCalendarModel.h"

void ATSellClasses::registerAll() {
    kit::registerClass<ATSellModel>();
    kit::registerClass<ATSellListModel>();
    kit::registerClass<ATSellDetailModel>();
    kit::registerClass<ATSellReplyListModel>();
    kit::registerClass<ATSellReplyModel>();
    kit::registerClass<ATSellCalendarModel>();
    resultClassName<ATSellListResult>();
    resultClassName<ATSellRemindResult>();
    resultClassName<ATSellDetailResult>();
    resultClassName<ATSellStatusResult>();
    resultClassName<ATSellReplyResult>();
    resultClassName<ATSellAddReplyResult>();
    resultClassName<ATSellDelReplyResult>();
    resultClassName<ATSellLightResult>();
}

const char* ATSellClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
