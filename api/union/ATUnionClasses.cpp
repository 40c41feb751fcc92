#include "api/union/ATUnionClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/union/ATUnionBindFacade.h"
#include "api/union/ATUnionUnbindFacade.h"

void ATUnionClasses::registerAll() {
    resultClassName<ATUnionBindResult>();
    resultClassName<ATUnionUnbindResult>();
}

const char* ATUnionClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
