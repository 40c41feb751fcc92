/*
 * Posts a member's profile changes and hands the typed reply to the completion.
 */
#include "api/users/ATUsersSetFacade.h"

ATUsersSetFacade::ATUsersSetFacade() : ATMethodFacade({Method::post, "/users/set", resultClassName<ATUsersSetResult>})
{}

void ATUsersSetFacade::setsex(int32_t sex, std::optional<std::string> userName, std::optional<std::string> idiograph,
                              std::optional<std::string> icon, ATCompletion<ATUsersSetResult> completion)
{
    // The sex is in each request, so a caller changing just the icon still passes one.
    call<ATUsersSetResult>(withObjects({{"sex", sex}}, "userName", userName, "idiograph", idiograph, "icon", icon),
                           std::move(completion));
}
