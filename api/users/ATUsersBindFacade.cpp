/*
 * Sends the mobile binding of a social account as one POST; the code goes in as a plain number,
 * while socialId and mobile reach withObjects still as optionals.
 */
#include "api/users/ATUsersBindFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersBindFacade::ATUsersBindFacade()
    : ATMethodFacade({Method::post, "/users/bind", groupResultClassName<ATUsersAccountClasses, ATUsersBindResult>})
{}

void ATUsersBindFacade::bindcode(int32_t code, std::optional<std::string> socialId, std::optional<std::string> mobile,
                                 ATCompletion<ATUsersBindResult> completion)
{
    call<ATUsersBindResult>(withObjects({{"code", code}}, "socialId", socialId, "mobile", mobile),
                            std::move(completion));
}
