/*
 * Posts a mobile number change; the constructor fixes verb, path and result class name, so the
 * call adds just the parameters and the completion.
 */
#include "api/users/ATUsersChangeMobileFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersChangeMobileFacade::ATUsersChangeMobileFacade()
    : ATMethodFacade(
          {Method::post, "/users/changeMobile", groupResultClassName<ATUsersAccountClasses, ATUsersChangeMobileResult>})
{}

void ATUsersChangeMobileFacade::changeMobilecode(int32_t code, std::optional<std::string> password,
                                                 std::optional<std::string> mobile,
                                                 ATCompletion<ATUsersChangeMobileResult> completion)
{
    // Password and mobile have the same type, so the compiler accepts them swapped; keep the
    // signature's order.
    call<ATUsersChangeMobileResult>(withObjects({{"code", code}}, "password", password, "mobile", mobile),
                                    std::move(completion));
}
