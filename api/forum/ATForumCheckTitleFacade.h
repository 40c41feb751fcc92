/*
 * Declares the title check that can precede the creation of a topic.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/forum/ATForumModel.h"

// Carries a topic model like ATForumAddResult, under a class name of its own.
struct ATForumCheckTitleResult : ATResult<ATForumModel> {
    static constexpr const char* className = "ATForumCheckTitleResult";
};

// POST /forum/checkTitle: checks a new topic's title.
class ATForumCheckTitleFacade final : public ATMethodFacade {
public:
    ATForumCheckTitleFacade();
    void checkTitletitle(std::optional<std::string> title, ATCompletion<ATForumCheckTitleResult> completion);
};
