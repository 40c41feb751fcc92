#include "api/users/ATUsersAddCollectFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddCollectFacade::ATUsersAddCollectFacade()
    : ATMethodFacade(
          {Method::post, "/users/addCollect", groupResultClassName<ATUsersAccountClasses, ATUsersAddCollectResult>})
{}

void ATUsersAddCollectFacade::addCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersAddCollectResult> completion)
{
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["articleId"] = articleId;
    call<ATUsersAddCollectResult>(std::move(params), std::move(completion));
}
