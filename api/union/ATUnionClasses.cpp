#include "api/union/ATUnionClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/union/ATUnionBindFacade.h"
#include "api/union/ATUnionUnbindFacade.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATUnionBindResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUnionUnbindResult>();

void ATUnionClasses::registerAll()
{
    resultClassName<ATUnionBindResult>();
    resultClassName<ATUnionUnbindResult>();
}

const char* ATUnionClasses::registered(const char* resultClass)
{
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
