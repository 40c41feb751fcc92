#include "api/forum/ATForumSearchFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumSearchFacade::ATForumSearchFacade()
    : ATMethodFacade({Method::post, "/forum/search", groupResultClassName<ATForumClasses, ATForumSearchResult>})
{}

void ATForumSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                      ATCompletion<ATForumSearchResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    call<ATForumSearchResult>(std::move(params), std::move(completion));
}
