/*
 * Posts the removal of one article from the collection; type and articleId are both required, so
 * they go straight into the parameters without withObjects.
 */
#include "api/users/ATUsersDelCollectFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersDelCollectFacade::ATUsersDelCollectFacade()
    : ATMethodFacade(
          {Method::post, "/users/delCollect", groupResultClassName<ATUsersAccountClasses, ATUsersDelCollectResult>})
{}

void ATUsersDelCollectFacade::delCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersDelCollectResult> completion)
{
    call<ATUsersDelCollectResult>({{"type", type}, {"articleId", articleId}}, std::move(completion));
}
