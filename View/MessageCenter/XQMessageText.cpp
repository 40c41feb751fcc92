/*
 * Turns notice content into the plain strings shown in message rows.
 */
#include "View/MessageCenter/XQMessageText.h"

#include "core/KQUtilTextStyle.h"

namespace XQMessageText {

std::string plainContent(const std::string& content, const kit::Color& color)
{
    if (content.empty())
        return {};
    auto parsed = KQUtil::parseAtString(content, color, color, false);
    // Only the characters are returned, so the colour does not reach the caller; a failed parse
    // gives an empty string.
    return parsed ? parsed->string() : std::string();
}

std::string replyText(const ATNoticeTrendsModel& notice, const kit::Color& color)
{
    std::string text = plainContent(notice.content, color);
    for (const auto& member : notice.atUserIds) {
        if (member.userName.empty())
            continue;
        // Inserting at the front reverses the order: A, then B gives "@B @A text".
        text.insert(0, "@" + member.userName + " ");
    }
    return text;
}

} // namespace XQMessageText
