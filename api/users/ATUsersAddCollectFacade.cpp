/*
 * Binds the collect request to its path and result class, then sends two integers per call.
 */
#include "api/users/ATUsersAddCollectFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddCollectFacade::ATUsersAddCollectFacade()
    : ATMethodFacade(
          {Method::post, "/users/addCollect", groupResultClassName<ATUsersAccountClasses, ATUsersAddCollectResult>})
{}

void ATUsersAddCollectFacade::addCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersAddCollectResult> completion)
{
    // Both arguments are int32_t, so swapping them still compiles: (1, 42) means type 1, article
    // 42.
    call<ATUsersAddCollectResult>({{"type", type}, {"articleId", articleId}}, std::move(completion));
}
