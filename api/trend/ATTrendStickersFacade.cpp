/*
 * Requests the sticker groups with a GET that takes no parameters.
 */
#include "api/trend/ATTrendStickersFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendStickersFacade::ATTrendStickersFacade()
    : ATMethodFacade({Method::get, "/trend/stickers", groupResultClassName<ATTrendClasses, ATTrendStickersResult>})
{}

void ATTrendStickersFacade::stickersCompletion(ATCompletion<ATTrendStickersResult> completion)
{
    // An empty object, not a null value, goes to call as the parameters.
    kit::Json params = kit::Json::object();
    call<ATTrendStickersResult>(std::move(params), std::move(completion));
}
