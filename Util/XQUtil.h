#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
}
struct ATUsersModel;

// Helpers of the module that several screens share: the display text of a reply, the first frame
// of a video, a stretchable picture, a size fitted into a square, the file name of an uploaded
// picture and a one-button alert. Stateless.
class XQUtil final {
public:
    XQUtil() = delete;

    // "name：" then, for a reply without text and without a mention list, "[图]"; otherwise "@name "
    // for each mentioned member and the text. The whole text is the 13-point system font in the
    // standard grey (50 % white) with a letter spacing of 0.3. Main thread.
    static kit::AttributedString genReplyContent(const std::string& authorName, const std::string& content,
                                                 const std::optional<std::vector<ATUsersModel>>& atUserIds);

    // The picture at 0 s of a video file or address, or null (the reason is logged).
    static std::shared_ptr<kit::Image> videoPreviewImage(const std::string& url);

    // The named picture made stretchable at the line given by the two fractions of its size; null
    // for an unknown name.
    static std::shared_ptr<kit::Image> resizableImage(const std::string& name, double leftScale, double topScale);
    // The insets that resizableImage uses for a picture of `size`.
    static kit::EdgeInsets resizableInsets(kit::Size size, double leftScale, double topScale);

    // The size scaled so that its longer side is exactly `maxLength`; m x m when a side is 0.
    static kit::Size scaleSize(kit::Size size, double maxLength);

    // userId + length + a unique id + "w<pixels>h<pixels>.png". Without a logged-in member the
    // user id part is empty.
    static std::string imageUploadFileName(const kit::Image& image, uint64_t length);

    // A platform alert with no title, the message and one button.
    static void showSimapleAlertViewWithMessage(const std::string& message, const std::string& cancel);
};
