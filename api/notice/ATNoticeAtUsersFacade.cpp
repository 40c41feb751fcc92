#include "api/notice/ATNoticeAtUsersFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeAtUsersFacade::ATNoticeAtUsersFacade()
    : ATMethodFacade({Method::get, "/notice/atUsers", groupResultClassName<ATNoticeClasses, ATNoticeAtUsersResult>})
{}

void ATNoticeAtUsersFacade::atUserslimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeAtUsersResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    call<ATNoticeAtUsersResult>(std::move(params), std::move(completion));
}
