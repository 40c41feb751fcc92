#include "api/pay/ATPayClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/pay/ATPayReceiptFacade.h"
#include "api/pay/ATPayGetOrderFacade.h"
#include "api/pay/ATPayGetOrderWeixinFacade.h"
#include "api/pay/ATPayWeiXinNoticeFacade.h"

void ATPayClasses::registerAll() {
    resultClassName<ATPayReceiptResult>();
    resultClassName<ATPayGetOrderResult>();
    resultClassName<ATPayGetOrderWeixinResult>();
    resultClassName<ATPayWeiXinNoticeResult>();
}

const char* ATPayClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
