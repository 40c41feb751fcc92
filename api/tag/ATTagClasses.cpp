#include "api/tag/ATTagClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/tag/ATTagImagesListFacade.h"
#include "api/tag/ATTagListFacade.h"
#include "api/tag/ATTagFillTagFacade.h"
#include "api/tag/ATTagImageModel.h"
#include "api/tag/ATOneTagModel.h"

void ATTagClasses::registerAll() {
    kit::registerClass<ATTagImageModel>();
    kit::registerClass<ATOneTagModel>();
    resultClassName<ATTagImagesListResult>();
    resultClassName<ATTagListResult>();
    resultClassName<ATTagFillTagResult>();
}

const char* ATTagClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
