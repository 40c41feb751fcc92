/*
 * Registers the search group's classes on first use. The first call to registered runs
 * registerAll; later calls only return their argument.
 */
#include "api/search/ATSearchClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/search/ATSearchIndexFacade.h"
#include "api/search/ATSearchBrandsFacade.h"
#include "api/search/ATSearchAuthGoodsFacade.h"
#include "api/search/ATSearchUsersModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATSearchUsersModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSearchIndexResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSearchBrandsResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSearchAuthGoodsResult>();

void ATSearchClasses::registerAll()
{
    // The other two results carry models from api/goods, which are not registered here.
    kit::registerClass<ATSearchUsersModel>();
    resultClassName<ATSearchIndexResult>();
    resultClassName<ATSearchBrandsResult>();
    resultClassName<ATSearchAuthGoodsResult>();
}

const char* ATSearchClasses::registered(const char* resultClass)
{
    // The comma expression yields true after registerAll returns, and a concurrent first caller
    // waits for it.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
