#pragma once

#include <memory>
#include <string>

namespace kit {
class Label;
class View;
} // namespace kit

// The publish entry window: a sheet over the key window with the camera, album and short-video
// entries and a description line. Each entry opens its screen (the camera, the album picker, the
// recorder) on the root navigation stack and closes the sheet.
class XQTrendsEnterWindow final : public std::enable_shared_from_this<XQTrendsEnterWindow> {
public:
    static std::shared_ptr<XQTrendsEnterWindow> init();

    void showWindow();
    void hideWindow();
    bool isShowing() const;
    void cameraTaped();
    void albumTaped();
    void videoTaped();

    // Opened from the hot page (its analytics say so).
    bool fromHot = false;
    std::shared_ptr<kit::Label> descLabel();
    std::shared_ptr<kit::View> sheet() const { return background_; }

private:
    XQTrendsEnterWindow() = default;
    void build();
    void open(const std::string& className, const std::string& action);

    std::shared_ptr<kit::View> background_;
    std::shared_ptr<kit::Label> descLabel_;
};
