#pragma once

#include "Controller/Me/XQMemberTrendsContainer.h"

// The trend detail container of a member page (its maker, handed to the me feature at start-up).
std::shared_ptr<XQMemberTrendsContainer> makeMemberTrendsContainer(const std::vector<ATTrendModel>& trends, int64_t row,
                                                                   XQMemberTrendsContainer::Opener opener);
