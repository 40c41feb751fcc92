#include "api/tag/ATTagFillTagFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagFillTagFacade::ATTagFillTagFacade()
    : ATMethodFacade({Method::post, "/tag/fillTag", groupResultClassName<ATTagClasses, ATTagFillTagResult>})
{}

void ATTagFillTagFacade::fillTaglimit(int32_t limit, std::optional<std::string> tagName,
                                      ATCompletion<ATTagFillTagResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "tagName", tagName);
    call<ATTagFillTagResult>(std::move(params), std::move(completion));
}
