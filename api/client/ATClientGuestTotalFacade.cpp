#include "api/client/ATClientGuestTotalFacade.h"

void ATClientGuestTotalFacade::guestTotalCompletion(ATCompletion<ATClientGuestTotalResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATClientGuestTotalResult>(Method::get, "/client/guestTotal", std::move(params), std::move(completion));
}

void ATClientGuestTotalFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/client/guestTotal", std::move(params), resultClassName<ATClientGuestTotalResult>(), std::move(completion));
}
