/*
 * Turns plain values into things a screen can show or upload: styled reply text, stretchable
 * pictures, fitted sizes, file names and a simple alert. The functions keep no state between
 * calls, and only the two for stretchable pictures build on each other. A picture that cannot be
 * loaded comes back as null, so callers test for it.
 */
#include "Util/XQUtil.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrame.h"
#include "kit/ui/AlertView.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/AttributedString.h"

#include "Util/VexorConstants.h"
#include "api/users/ATUsersModel.h"
#include "core/KQUser.h"
#include "core/KQUtilText.h"
#include "core/KQUtilTextStyle.h"
#include "core/XQTheme.h"

kit::AttributedString XQUtil::genReplyContent(const std::string& authorName, const std::string& content,
                                              const std::optional<std::vector<ATUsersModel>>& atUserIds)
{
    kit::AttributedString text(authorName + "：");
    // A missing mention list differs from an empty one: with empty content, an empty but present
    // list skips the placeholder and leaves just the name and colon.
    if (content.empty() && !atUserIds) {
        text.append("[图]");
    } else {
        const kit::Color mentionColor = XQTheme::grayText;
        for (const auto& user : atUserIds.value_or(std::vector<ATUsersModel>{})) {
            auto mention = KQUtil::parseAtString("@" + user.userName + " ", mentionColor, mentionColor);
            if (mention)
                text.append(*mention);
        }
        text.append(content);
    }
    // Added after all the pieces, so mentions get the same font and grey as the rest.
    kit::TextAttributes attributes;
    attributes.font = kit::Font::systemFont(13);
    attributes.foregroundColor = kit::Color::grayColor();
    attributes.kern = 0.3;
    text.addAttributes(attributes);
    return text;
}

std::shared_ptr<kit::Image> XQUtil::videoPreviewImage(const std::string& url)
{
    // The frame at 0 s, turned upright as the track asks; blocks until it is read.
    auto frame = kit::videoFirstFrame(url);
    if (!frame)
        kit::log::warning("videoPreviewImage: no playable video track at the address");
    return frame;
}

kit::EdgeInsets XQUtil::resizableInsets(kit::Size size, double leftScale, double topScale)
{
    // Opposite insets add up to the full side, so the stretched part is a line without thickness.
    // A width of 40 with leftScale 0.25 gives left 10 and right 30.
    kit::EdgeInsets insets;
    insets.top = size.height * topScale;
    insets.left = size.width * leftScale;
    insets.bottom = size.height - insets.top;
    insets.right = size.width - insets.left;
    return insets;
}

std::shared_ptr<kit::Image> XQUtil::resizableImage(const std::string& name, double leftScale, double topScale)
{
    auto image = kit::Image::namedIfExists(name);
    if (!image)
        return nullptr;
    return image->resizable(resizableInsets(image->size(), leftScale, topScale), kit::ImageResizingMode::stretch);
}

kit::Size XQUtil::scaleSize(kit::Size size, double maxLength)
{
    // Keeps a zero side out of the divisions below.
    if (size.width == 0 || size.height == 0)
        return {maxLength, maxLength};
    // With maxLength 50, 200 x 100 becomes 50 x 25 and 10 x 5 is enlarged to the same size.
    // Squares take the last return and give 50 x 50.
    if (size.height < size.width)
        return {maxLength, maxLength * size.height / size.width};
    return {maxLength * size.width / size.height, maxLength};
}

std::string XQUtil::imageUploadFileName(const kit::Image& image, uint64_t length)
{
    auto user = currentLoginUser();
    const kit::Size size = image.size();
    // Size times scale gives pixels, and the cast drops any fraction: 100.5 at scale 2 gives 201.
    const auto widthPixels = static_cast<int64_t>(size.width * image.scale());
    const auto heightPixels = static_cast<int64_t>(size.height * image.scale());
    return (user ? user->userId : std::string()) + std::to_string(length) + KQUtil::genUniqueId() + "w" +
           std::to_string(widthPixels) + "h" + std::to_string(heightPixels) + ".png";
}

void XQUtil::showSimapleAlertViewWithMessage(const std::string& message, const std::string& cancel)
{
    auto alert = kit::AlertView::makeWithTitle(std::string(), message, {}, cancel);
    alert->show();
}
