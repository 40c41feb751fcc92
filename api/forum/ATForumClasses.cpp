/*
 * Registers the topic group's four models and eight result types as one set, on the first pass
 * through registered. Each facade of the group names ATForumClasses with its own result type, so
 * whichever request comes first can bring in the whole group. Later passes only return the name
 * they were given.
 */
#include "api/forum/ATForumClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/forum/ATForumListFacade.h"
#include "api/forum/ATForumMyFacade.h"
#include "api/forum/ATForumSearchFacade.h"
#include "api/forum/ATForumAddFacade.h"
#include "api/forum/ATForumCheckTitleFacade.h"
#include "api/forum/ATForumRestraintFacade.h"
#include "api/forum/ATForumAttentionFacade.h"
#include "api/forum/ATForumDelAttentionFacade.h"
#include "api/forum/ATForumModel.h"
#include "api/forum/ATForumsActivityModel.h"
#include "api/forum/ATForumListModel.h"
#include "api/forum/ATForumsSearchModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATForumModel>();
template const kit::ClassInfo* kit::classInfoOf<ATForumsActivityModel>();
template const kit::ClassInfo* kit::classInfoOf<ATForumListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATForumsSearchModel>();
template const kit::ClassInfo* kit::classInfoOf<ATForumListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumMyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumSearchResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumAddResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumCheckTitleResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumRestraintResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumAttentionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATForumDelAttentionResult>();

// Does not guard against repeated runs itself; registered provides that. The entries follow the
// order of the instantiations above, which makes a class missing from one of the two lists easy to
// spot.
void ATForumClasses::registerAll()
{
    kit::registerClass<ATForumModel>();
    kit::registerClass<ATForumsActivityModel>();
    kit::registerClass<ATForumListModel>();
    kit::registerClass<ATForumsSearchModel>();
    resultClassName<ATForumListResult>();
    resultClassName<ATForumMyResult>();
    resultClassName<ATForumSearchResult>();
    resultClassName<ATForumAddResult>();
    resultClassName<ATForumCheckTitleResult>();
    resultClassName<ATForumRestraintResult>();
    resultClassName<ATForumAttentionResult>();
    resultClassName<ATForumDelAttentionResult>();
}

const char* ATForumClasses::registered(const char* resultClass)
{
    // The static lives inside the function, so registration waits for the first call and does not
    // run during program start-up. registerAll must not lead back into this function, since
    // re-entering a static while it is being initialised is undefined.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
