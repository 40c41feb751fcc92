/*
 * Registers the model and result classes of the news group with kit. The news facades name this
 * group and a result type in their constructors. The first call of registered runs registerAll,
 * and later calls go straight to returning the name they were given. A new class of the group
 * needs a line in the list of instantiations and one in registerAll.
 */
#include "api/news/ATNewsClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/news/ATNewsListFacade.h"
#include "api/news/ATNewsBodyFacade.h"
#include "api/news/ATNewsReplyListFacade.h"
#include "api/news/ATNewsAddReplyFacade.h"
#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsDelReplyFacade.h"
#include "api/news/ATNewsSearchFacade.h"
#include "api/news/ATNewsCheatsFacade.h"
#include "api/news/ATNewsModel.h"
#include "api/news/ATNewsAndSellModel.h"
#include "api/news/ATNewsListModel.h"
#include "api/news/ATNewsBodyModel.h"
#include "api/news/ATNewsReplyListModel.h"
#include "api/news/ATNewsReplyModel.h"
#include "api/news/ATNewsSearchModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATNewsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsAndSellModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsBodyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsReplyListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsSearchModel>();
// Result types are classes in their own right, so they get lookups next to those of the models
// they wrap.
template const kit::ClassInfo* kit::classInfoOf<ATNewsListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsBodyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsReplyListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsAddReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsAddReplyLightResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsSearchResult>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsCheatsResult>();

void ATNewsClasses::registerAll()
{
    kit::registerClass<ATNewsModel>();
    kit::registerClass<ATNewsAndSellModel>();
    kit::registerClass<ATNewsListModel>();
    kit::registerClass<ATNewsBodyModel>();
    kit::registerClass<ATNewsReplyListModel>();
    kit::registerClass<ATNewsReplyModel>();
    kit::registerClass<ATNewsSearchModel>();
    // Results go through resultClassName rather than registerClass; the value it returns is not
    // needed here.
    resultClassName<ATNewsListResult>();
    resultClassName<ATNewsBodyResult>();
    resultClassName<ATNewsReplyListResult>();
    resultClassName<ATNewsAddReplyResult>();
    resultClassName<ATNewsAddReplyLightResult>();
    resultClassName<ATNewsDelReplyResult>();
    resultClassName<ATNewsSearchResult>();
    resultClassName<ATNewsCheatsResult>();
}

const char* ATNewsClasses::registered(const char* resultClass)
{
    // The comma operator runs registerAll and yields true for the static. C++ initialises it once,
    // even when threads arrive together, and tries again at the next call if registerAll throws.
    // registerAll must not lead back here, as re-entering the initialiser is undefined.
    static const bool once = (registerAll(), true);
    (void)once;
    // The pointer is handed back as it came, not copied, so it must stay valid; className literals
    // do.
    return resultClass;
}
