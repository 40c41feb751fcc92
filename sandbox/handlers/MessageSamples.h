#pragma once

#include <cstdint>

#include "kit/base/Json.h"

namespace sandbox {
class Store;
}

namespace sandbox::community {

// The message centre's sample rows of one member, newest first: "officials" (official notices of
// every kind, an http page and a "vantle:" address among kind 3, and new-follower notices),
// "trendsReply" (replies and mentions of every kind, with and without their item, mentions, coloured
// and linked words, malformed markup, deleted comments) or "trendsFav" (likes of trends, posts and
// comments). Nothing for a guest or another list. Generated from the member's id, never stored.
kit::Json memberNotices(Store& store, const char* list, int64_t viewer);

// The unread counts a member's answers carry: the shared sample's, with the counts the member has
// read since (a first page read) put out.
kit::Json noticeCountsFor(Store& store, int64_t viewer);

} // namespace sandbox::community
