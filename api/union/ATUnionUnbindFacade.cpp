/*
 * Posts the unionId of the account to unbind; the completion gets a list of ATUnionModel, as it
 * does for binding.
 */
#include "api/union/ATUnionUnbindFacade.h"

#include "api/union/ATUnionClasses.h"

ATUnionUnbindFacade::ATUnionUnbindFacade()
    : ATMethodFacade({Method::post, "/union/unbind", groupResultClassName<ATUnionClasses, ATUnionUnbindResult>})
{}

void ATUnionUnbindFacade::unbindunionId(int32_t unionId, ATCompletion<ATUnionUnbindResult> completion)
{
    call<ATUnionUnbindResult>({{"unionId", unionId}}, std::move(completion));
}
