/*
 * Registers the payment group's four result classes, once, when a facade first names its result
 * through registered. No models are listed, since the payloads are plain strings or the member
 * model from the users group.
 */
#include "api/pay/ATPayClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/pay/ATPayReceiptFacade.h"
#include "api/pay/ATPayGetOrderFacade.h"
#include "api/pay/ATPayGetOrderWeixinFacade.h"
#include "api/pay/ATPayWeiXinNoticeFacade.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATPayReceiptResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPayGetOrderResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPayGetOrderWeixinResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPayWeiXinNoticeResult>();

void ATPayClasses::registerAll()
{
    resultClassName<ATPayReceiptResult>();
    resultClassName<ATPayGetOrderResult>();
    resultClassName<ATPayGetOrderWeixinResult>();
    resultClassName<ATPayWeiXinNoticeResult>();
}

const char* ATPayClasses::registered(const char* resultClass)
{
    // Later calls skip registerAll; if it throws, the static stays uninitialised and the next call
    // tries again.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
