#pragma once

#include <string>

#include "api/notice/ATNoticeTrendsModel.h"
#include "kit/graphics/Color.h"

namespace XQMessageText {

// The plain characters of a notice's content: its link anchors reduced to their inner texts, no
// markup kept. Empty for empty content.
std::string plainContent(const std::string& content, const kit::Color& color);

// The text of a reply row: one "@name " per mentioned member, the last mentioned first, then the
// plain content. Members without a name are skipped.
std::string replyText(const ATNoticeTrendsModel& notice, const kit::Color& color);

} // namespace XQMessageText
