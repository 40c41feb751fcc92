#include "api/client/ATClientGuestRecommendFacade.h"

void ATClientGuestRecommendFacade::guestRecommendCompletion(ATCompletion<ATClientGuestRecommendResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATClientGuestRecommendResult>(Method::get, "/client/guestRecommend", std::move(params), std::move(completion));
}

void ATClientGuestRecommendFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/client/guestRecommend", std::move(params), resultClassName<ATClientGuestRecommendResult>(), std::move(completion));
}
