/*
 * Binds the request for the topic creation conditions to its path and result class, and sends it.
 */
#include "api/forum/ATForumRestraintFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumRestraintFacade::ATForumRestraintFacade()
    : ATMethodFacade({Method::get, "/forum/restraint", groupResultClassName<ATForumClasses, ATForumRestraintResult>})
{}

void ATForumRestraintFacade::restraintCompletion(ATCompletion<ATForumRestraintResult> completion)
{
    // The request has no parameters, so an empty object is passed.
    kit::Json params = kit::Json::object();
    call<ATForumRestraintResult>(std::move(params), std::move(completion));
}
