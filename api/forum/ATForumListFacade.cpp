#include "api/forum/ATForumListFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumListFacade::ATForumListFacade()
    : ATMethodFacade({Method::get, "/forum/list", groupResultClassName<ATForumClasses, ATForumListResult>})
{}

void ATForumListFacade::listlimit(int32_t limit, int32_t type, std::optional<std::string> lastId,
                                  ATCompletion<ATForumListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    setObject(params, "lastId", lastId);
    call<ATForumListResult>(std::move(params), std::move(completion));
}
