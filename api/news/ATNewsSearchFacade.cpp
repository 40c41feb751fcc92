#include "api/news/ATNewsSearchFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsSearchFacade::ATNewsSearchFacade()
    : ATMethodFacade({Method::post, "/news/search", groupResultClassName<ATNewsClasses, ATNewsSearchResult>})
{}

void ATNewsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                     ATCompletion<ATNewsSearchResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    call<ATNewsSearchResult>(std::move(params), std::move(completion));
}
