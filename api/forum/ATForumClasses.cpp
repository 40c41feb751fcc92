#include "api/forum/ATForumClasses.h"

#include "kit/base/ClassRegistry.h"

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

void ATForumClasses::registerAll() {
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

const char* ATForumClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
