/*
 * Registers the goods group's twelve models and fifteen result types in one go, the first time
 * registered is called. The facades of the group give ATGoodsClasses together with their own
 * result type, so any one of their requests can trigger the registration for the rest. The order
 * of calls between facades therefore does not matter. The instantiations and registerAll list the
 * same 27 classes and have to be kept in step by hand.
 */
#include "api/goods/ATGoodsClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/goods/ATGoodsDetailInfoFacade.h"
#include "api/goods/ATGoodsMyFacade.h"
#include "api/goods/ATGoodsHotListFacade.h"
#include "api/goods/ATGoodsFollowFacade.h"
#include "api/goods/ATGoodsWantFacade.h"
#include "api/goods/ATGoodsDelWantFacade.h"
#include "api/goods/ATGoodsDelPossessFacade.h"
#include "api/goods/ATGoodsAddCoverFacade.h"
#include "api/goods/ATGoodsScoreFacade.h"
#include "api/goods/ATGoodsDelScoreFacade.h"
#include "api/goods/ATGoodsReplyFacade.h"
#include "api/goods/ATGoodsAddReplyFacade.h"
#include "api/goods/ATGoodsDelReplyFacade.h"
#include "api/goods/ATGoodsReplyLightFacade.h"
#include "api/goods/ATGoodsSearchFacade.h"
#include "api/goods/ATGoodsModel.h"
#include "api/goods/ATGoodsBrandsModel.h"
#include "api/goods/ATGoodsListModel.h"
#include "api/goods/ATGoodsFollowListModel.h"
#include "api/goods/ATGoodsFollowModel.h"
#include "api/goods/ATGoodsDetailModel.h"
#include "api/goods/ATGoodsLabelListModel.h"
#include "api/goods/ATScoreModel.h"
#include "api/goods/ATGoodsScoreReplyListModel.h"
#include "api/goods/ATGoodsScoreReplyModel.h"
#include "api/goods/ATGoodsSearchModel.h"
#include "api/goods/ATGoodsBrandsSearchModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATGoodsModel>();
// These are explicit instantiation definitions, so a second one for the same class elsewhere in
// the program would break the one-definition rule. Each also needs the complete class, which the
// includes above supply.
template const kit::ClassInfo* kit::classInfoOf<ATGoodsBrandsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsFollowListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsFollowModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsLabelListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATScoreModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsScoreReplyListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsScoreReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsSearchModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsBrandsSearchModel>();
// From here on come the result types, one for each facade header included above. They are declared
// in those headers and not in model headers of their own, which is why this source includes the
// facades.
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDetailInfoResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsMyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsHotListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsFollowResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsWantResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDelWantResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDelPossessResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsAddCoverResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsScoreResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDelScoreResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsAddReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsReplyLightResult>();
template const kit::ClassInfo* kit::classInfoOf<ATGoodsSearchResult>();

// Works through the models first and the result types second. Calling it directly would repeat the
// whole set, so registered is the guarded way in.
void ATGoodsClasses::registerAll()
{
    kit::registerClass<ATGoodsModel>();
    kit::registerClass<ATGoodsBrandsModel>();
    kit::registerClass<ATGoodsListModel>();
    kit::registerClass<ATGoodsFollowListModel>();
    kit::registerClass<ATGoodsFollowModel>();
    kit::registerClass<ATGoodsDetailModel>();
    kit::registerClass<ATGoodsLabelListModel>();
    kit::registerClass<ATScoreModel>();
    kit::registerClass<ATGoodsScoreReplyListModel>();
    kit::registerClass<ATGoodsScoreReplyModel>();
    kit::registerClass<ATGoodsSearchModel>();
    kit::registerClass<ATGoodsBrandsSearchModel>();
    // Results take a different route from the models: resultClassName is called for its effect,
    // and whatever it returns is ignored here.
    resultClassName<ATGoodsDetailInfoResult>();
    resultClassName<ATGoodsMyResult>();
    resultClassName<ATGoodsHotListResult>();
    resultClassName<ATGoodsFollowResult>();
    resultClassName<ATGoodsWantResult>();
    resultClassName<ATGoodsDelWantResult>();
    resultClassName<ATGoodsDelPossessResult>();
    resultClassName<ATGoodsAddCoverResult>();
    resultClassName<ATGoodsScoreResult>();
    resultClassName<ATGoodsDelScoreResult>();
    resultClassName<ATGoodsReplyResult>();
    resultClassName<ATGoodsAddReplyResult>();
    resultClassName<ATGoodsDelReplyResult>();
    resultClassName<ATGoodsReplyLightResult>();
    resultClassName<ATGoodsSearchResult>();
}

// Passes a class name through and makes sure on the way that the group is registered. It does not
// check that the name belongs to this group.
const char* ATGoodsClasses::registered(const char* resultClass)
{
    // The flag's value is never used; only its one-time initialisation matters. The cast to void
    // below keeps compilers from warning about an unused variable.
    static const bool once = (registerAll(), true);
    (void)once;
    // Returns the very pointer it received, without a copy, so the text must live as long as the
    // caller uses it. A className constant meets this, being a string literal.
    return resultClass;
}
