/*
 * Binds the spammer request to its path and result class.
 */
#include "api/users/ATUsersAntispamFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAntispamFacade::ATUsersAntispamFacade()
    : ATMethodFacade(
          {Method::post, "/users/antispam", groupResultClassName<ATUsersAccountClasses, ATUsersAntispamResult>})
{}

void ATUsersAntispamFacade::antispamuserId(int32_t userId, ATCompletion<ATUsersAntispamResult> completion)
{
    // The id is the whole parameter set: member 42 goes out as userId 42.
    call<ATUsersAntispamResult>({{"userId", userId}}, std::move(completion));
}
