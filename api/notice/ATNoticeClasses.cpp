/*
 * Registers the notice group's model and result classes so that they can be looked up by name. A
 * facade names its result class through this group, and the first call of registered runs the
 * whole registration before handing the name back. The explicit instantiations and the
 * registration list cover the same thirteen classes, five models and eight results, so a new class
 * belongs in both.
 */
#include "api/notice/ATNoticeClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/notice/ATNoticeListFacade.h"
#include "api/notice/ATNoticeOfficialsFacade.h"
#include "api/notice/ATNoticeTrendsReplyFacade.h"
#include "api/notice/ATNoticeTrendsFavFacade.h"
#include "api/notice/ATNoticeAtUsersFacade.h"
#include "api/notice/ATNoticeFansFacade.h"
#include "api/notice/ATNoticeDelTrendsFacade.h"
#include "api/notice/ATNoticeSetFacade.h"
#include "api/notice/ATNoticeListModel.h"
#include "api/notice/ATNoticeOfficialsListModel.h"
#include "api/notice/ATNoticeOfficialsModel.h"
#include "api/notice/ATNoticeTrendsReplyModel.h"
#include "api/notice/ATNoticeTrendsModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATNoticeListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeOfficialsListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeOfficialsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeTrendsReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeTrendsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeOfficialsResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeTrendsReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeTrendsFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeAtUsersResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeFansResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeDelTrendsResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNoticeSetResult>();

// Has no guard of its own: a direct call runs the whole list again, while registered limits its
// own use to one run.
void ATNoticeClasses::registerAll()
{
    kit::registerClass<ATNoticeListModel>();
    kit::registerClass<ATNoticeOfficialsListModel>();
    kit::registerClass<ATNoticeOfficialsModel>();
    kit::registerClass<ATNoticeTrendsReplyModel>();
    kit::registerClass<ATNoticeTrendsModel>();
    // Results go through resultClassName, the models above through kit::registerClass directly.
    resultClassName<ATNoticeListResult>();
    resultClassName<ATNoticeOfficialsResult>();
    resultClassName<ATNoticeTrendsReplyResult>();
    resultClassName<ATNoticeTrendsFavResult>();
    resultClassName<ATNoticeAtUsersResult>();
    resultClassName<ATNoticeFansResult>();
    resultClassName<ATNoticeDelTrendsResult>();
    resultClassName<ATNoticeSetResult>();
}

const char* ATNoticeClasses::registered(const char* resultClass)
{
    // The comma expression runs registerAll and then yields true. Initialisation of a
    // function-local static happens once even with several threads, and later callers wait until
    // it has finished. registerAll must not call registered, because re-entering this
    // initialisation is undefined behaviour.
    static const bool once = (registerAll(), true);
    (void)once;
    // The pointer comes back unchanged, so its lifetime stays the caller's concern.
    return resultClass;
}
