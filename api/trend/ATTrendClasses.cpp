/*
 * Makes the model and result classes of the trend group known to the class registry, so that they
 * can be looked up. The file first compiles the class lookup of each type, then registerAll
 * registers the same types, and `registered` runs registerAll once before giving back the class
 * name it was passed. The trend facades name ATTrendClasses in their groupResultClassName
 * argument, which ties their result classes to this group. The includes, the instantiations and
 * registerAll list the same classes and have to be kept in step.
 */
#include "api/trend/ATTrendClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/trend/ATTrendListFacade.h"
#include "api/trend/ATTrendHotListFacade.h"
#include "api/trend/ATTrendHotCategoryListFacade.h"
#include "api/trend/ATTrendDetailFacade.h"
#include "api/trend/ATTrendMoreRecommendFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "api/trend/ATTrendDelFacade.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "api/trend/ATTrendDelReplyFacade.h"
#include "api/trend/ATTrendLightFacade.h"
#include "api/trend/ATTrendFavListFacade.h"
#include "api/trend/ATTrendTopicFacade.h"
#include "api/trend/ATTrendTopicListFacade.h"
#include "api/trend/ATTrendStickersFacade.h"
#include "api/trend/ATTrendVoteFacade.h"
#include "api/trend/ATTrendModel.h"
#include "api/trend/ATImageModel.h"
#include "api/trend/ATTagModel.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "api/trend/ATTrendReplyModel.h"
#include "api/trend/ATTrendDetailModel.h"
#include "api/trend/ATTrendListModel.h"
#include "api/trend/ATTrendsEntryModel.h"
#include "api/trend/ATEntryModel.h"
#include "api/trend/ATVoteModel.h"
#include "api/trend/ATVoteOptionModel.h"
#include "api/trend/ATMoreRecommendListModel.h"
#include "api/trend/ATTrendHotModel.h"
#include "api/trend/ATTrendHotCategoryModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "api/trend/ATTrendHotListModel.h"
#include "api/trend/ATTopicsModel.h"
#include "api/trend/ATTopicsActivityModel.h"
#include "api/trend/ATTopicListModel.h"
#include "api/trend/ATTopicTrendListModel.h"
#include "api/trend/ATTrendDetailReplyModel.h"
#include "api/trend/ATStickersSortListModel.h"
#include "api/trend/ATStickersSortModel.h"
#include "api/trend/ATStickersModel.h"
#include "api/trend/ATEntryIdentifyModel.h"
#include "api/trend/ATReplyLightMsgModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATTrendModel>();
// An explicit instantiation needs the complete type, including the element types of its lists,
// which is why the header of each listed class is included above. A type may be explicitly
// instantiated only once in the whole program, so a class listed here must not be repeated in
// another group's source.
template const kit::ClassInfo* kit::classInfoOf<ATImageModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTagModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendCoterieModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendsEntryModel>();
template const kit::ClassInfo* kit::classInfoOf<ATEntryModel>();
template const kit::ClassInfo* kit::classInfoOf<ATVoteModel>();
template const kit::ClassInfo* kit::classInfoOf<ATVoteOptionModel>();
template const kit::ClassInfo* kit::classInfoOf<ATMoreRecommendListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendHotModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendHotCategoryModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTopicHotModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendHotListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTopicsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTopicsActivityModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTopicListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTopicTrendListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDetailReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATStickersSortListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATStickersSortModel>();
template const kit::ClassInfo* kit::classInfoOf<ATStickersModel>();
template const kit::ClassInfo* kit::classInfoOf<ATEntryIdentifyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATReplyLightMsgModel>();
// From here on come the result types declared beside the facades, 17 after the 26 models. They
// follow the same order as in registerAll, which makes it easy to compare the two lists when a
// class is added.
template const kit::ClassInfo* kit::classInfoOf<ATTrendListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendHotListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendHotCategoryListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendMoreRecommendResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendAddResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendAddFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDelFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDelResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendAddReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendLightResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendFavListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendTopicResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendTopicListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendStickersResult>();
template const kit::ClassInfo* kit::classInfoOf<ATTrendVoteResult>();

// Registers the whole group in one go, so using one facade's result also brings in the models
// nested inside it. ATTrendDetailModel, for example, holds ATTrendReplyModel and ATTopicsModel
// elements, which are registered here too. The function has no guard of its own; running once is
// left to `registered`.
void ATTrendClasses::registerAll()
{
    kit::registerClass<ATTrendModel>();
    kit::registerClass<ATImageModel>();
    kit::registerClass<ATTagModel>();
    kit::registerClass<ATTrendCoterieModel>();
    kit::registerClass<ATTrendReplyModel>();
    kit::registerClass<ATTrendDetailModel>();
    kit::registerClass<ATTrendListModel>();
    kit::registerClass<ATTrendsEntryModel>();
    kit::registerClass<ATEntryModel>();
    kit::registerClass<ATVoteModel>();
    kit::registerClass<ATVoteOptionModel>();
    kit::registerClass<ATMoreRecommendListModel>();
    kit::registerClass<ATTrendHotModel>();
    kit::registerClass<ATTrendHotCategoryModel>();
    kit::registerClass<ATTopicHotModel>();
    kit::registerClass<ATTrendHotListModel>();
    kit::registerClass<ATTopicsModel>();
    kit::registerClass<ATTopicsActivityModel>();
    kit::registerClass<ATTopicListModel>();
    kit::registerClass<ATTopicTrendListModel>();
    kit::registerClass<ATTrendDetailReplyModel>();
    kit::registerClass<ATStickersSortListModel>();
    kit::registerClass<ATStickersSortModel>();
    kit::registerClass<ATStickersModel>();
    kit::registerClass<ATEntryIdentifyModel>();
    kit::registerClass<ATReplyLightMsgModel>();
    // Result types go through resultClassName instead of registerClass, and the name it returns is
    // dropped because only the effect of the call matters here.
    resultClassName<ATTrendListResult>();
    resultClassName<ATTrendHotListResult>();
    resultClassName<ATTrendHotCategoryListResult>();
    resultClassName<ATTrendDetailResult>();
    resultClassName<ATTrendMoreRecommendResult>();
    resultClassName<ATTrendAddResult>();
    resultClassName<ATTrendAddFavResult>();
    resultClassName<ATTrendDelFavResult>();
    resultClassName<ATTrendDelResult>();
    resultClassName<ATTrendAddReplyResult>();
    resultClassName<ATTrendDelReplyResult>();
    resultClassName<ATTrendLightResult>();
    resultClassName<ATTrendFavListResult>();
    resultClassName<ATTrendTopicResult>();
    resultClassName<ATTrendTopicListResult>();
    resultClassName<ATTrendStickersResult>();
    resultClassName<ATTrendVoteResult>();
}

// Passes `resultClass` through unchanged, so it can wrap a class name in an expression while
// making sure the group is registered first. The text is neither copied nor checked: the caller
// gets back the very pointer it gave, and a null pointer would come back as null.
const char* ATTrendClasses::registered(const char* resultClass)
{
    // The comma expression turns the void call into a value for the static. The language runs this
    // initialiser on the first call only, and other threads arriving meanwhile wait until it ends;
    // if it throws, the next call tries again. Nothing in registerAll may lead back into this
    // function, because re-entering a static's initialisation is undefined behaviour.
    static const bool once = (registerAll(), true);
    (void)once;
    // Reached only after registration has finished, on the first call as on later ones, so a
    // caller holding the name can count on the group being registered.
    return resultClass;
}
