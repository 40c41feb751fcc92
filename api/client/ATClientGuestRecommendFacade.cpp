/*
 * Fixes the GET endpoint and result class at construction; the operation then sends an empty
 * parameter object and gets its answer typed.
 */
#include "api/client/ATClientGuestRecommendFacade.h"

ATClientGuestRecommendFacade::ATClientGuestRecommendFacade()
    : ATMethodFacade({Method::get, "/client/guestRecommend", resultClassName<ATClientGuestRecommendResult>})
{}

void ATClientGuestRecommendFacade::guestRecommendCompletion(ATCompletion<ATClientGuestRecommendResult> completion)
{
    kit::Json params = kit::Json::object();
    call<ATClientGuestRecommendResult>(std::move(params), std::move(completion));
}
