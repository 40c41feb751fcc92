#include "api/search/ATSearchClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/search/ATSearchIndexFacade.h"
#include "api/search/ATSearchBrandsFacade.h"
#include "api/search/ATSearchAuthGoodsFacade.h"
#include "api/search/ATSearchUsersModel.h"

void ATSearchClasses::registerAll() {
    kit::registerClass<ATSearchUsersModel>();
    resultClassName<ATSearchIndexResult>();
    resultClassName<ATSearchBrandsResult>();
    resultClassName<ATSearchAuthGoodsResult>();
}

const char* ATSearchClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
