/*
 * Registers the clock-in group's five models and five result types together, the first time a
 * result class name passes through registered. The facades of the group name ATClockInClasses next
 * to their result type, which ties each request to this set. The facade and model headers are
 * included because the instantiations below need complete types.
 */
#include "api/clockIn/ATClockInClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/clockIn/ATClockInListFacade.h"
#include "api/clockIn/ATClockInDetailFacade.h"
#include "api/clockIn/ATClockInFasterListFacade.h"
#include "api/clockIn/ATClockInMyFacade.h"
#include "api/clockIn/ATClockInTopFacade.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/clockIn/ATClockInUsersModel.h"
#include "api/clockIn/ATClockInListModel.h"
#include "api/clockIn/ATClockInTopModel.h"
#include "api/clockIn/ATClockInDetailModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATClockInModel>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInUsersModel>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInTopModel>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInFasterListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInMyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClockInTopResult>();

// Models are registered directly and results through resultClassName, called here for its effect
// alone. A class added to the group needs an entry here as well as an instantiation above.
void ATClockInClasses::registerAll()
{
    kit::registerClass<ATClockInModel>();
    kit::registerClass<ATClockInUsersModel>();
    kit::registerClass<ATClockInListModel>();
    kit::registerClass<ATClockInTopModel>();
    kit::registerClass<ATClockInDetailModel>();
    resultClassName<ATClockInListResult>();
    resultClassName<ATClockInDetailResult>();
    resultClassName<ATClockInFasterListResult>();
    resultClassName<ATClockInMyResult>();
    resultClassName<ATClockInTopResult>();
}

const char* ATClockInClasses::registered(const char* resultClass)
{
    // The comma expression runs registerAll and then yields true, so the work is done while the
    // static is initialised, on the first call only. Concurrent first callers wait for it to
    // finish, and if it throws, the next call tries again.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
