#include "api/search/ATSearchBrandsFacade.h"

#include "api/search/ATSearchClasses.h"

ATSearchBrandsFacade::ATSearchBrandsFacade()
    : ATMethodFacade({Method::post, "/search/brands", groupResultClassName<ATSearchClasses, ATSearchBrandsResult>})
{}

void ATSearchBrandsFacade::brandslimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                       ATCompletion<ATSearchBrandsResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    call<ATSearchBrandsResult>(std::move(params), std::move(completion));
}
