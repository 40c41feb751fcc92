#include "api/client/ATClientUpdateVersionWordFacade.h"

void ATClientUpdateVersionWordFacade::updateVersionWordCompletion(ATCompletion<ATClientUpdateVersionWordResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATClientUpdateVersionWordResult>(Method::get, "/client/updateVersionWord", std::move(params), std::move(completion));
}

void ATClientUpdateVersionWordFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/client/updateVersionWord", std::move(params), resultClassName<ATClientUpdateVersionWordResult>(), std::move(completion));
}
