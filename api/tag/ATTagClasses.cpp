/*
 * Registers the tag group's classes on first use. The first call to registered runs registerAll
 * and later calls skip it, so the name is returned with registration already done.
 */
#include "api/tag/ATTagClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/tag/ATTagImagesListFacade.h"
#include "api/tag/ATTagListFacade.h"
#include "api/tag/ATTagFillTagFacade.h"
#include "api/tag/ATTagImageModel.h"
#include "api/tag/ATOneTagModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATTagImageModel>();
// Each class listed here also has a line in registerAll; keep the two lists equal.
template const kit::ClassInfo* kit::classInfoOf<ATOneTagModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTagImagesListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTagListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTagFillTagResult>();

void ATTagClasses::registerAll()
{
    kit::registerClass<ATTagImageModel>();
    kit::registerClass<ATOneTagModel>();
    resultClassName<ATTagImagesListResult>();
    resultClassName<ATTagListResult>();
    resultClassName<ATTagFillTagResult>();
}

const char* ATTagClasses::registered(const char* resultClass)
{
    // The static exists only for its initializer, and the cast to void below avoids an unused
    // variable warning.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
