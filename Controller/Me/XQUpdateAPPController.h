#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
class ScrollView;
} // namespace kit

// The update notes: "您的软件是最新版本。" when the installed version is the configuration's
// newest, else the notes of the new version from /client/updateVersionWord with "立即更新".
class XQUpdateAPPController final : public XQViewController {
public:
    static std::shared_ptr<XQUpdateAPPController> init();
    static constexpr const char* kAppName = "Kiv";
    // The store page of the app.
    static std::string appStoreUrl();

    // The text's wrapped size at `width` plus one point of height; zero for an empty text.
    static kit::Size findHeightForText(const std::string& text, double width, const kit::Font& font);
    void gotoAPPStore();

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& summaryLabel() const { return summaryLabel_; }
    const std::shared_ptr<kit::Button>& updateButton() const { return updateButton_; }

protected:
    friend class kit::Creation;
    XQUpdateAPPController() = default;
    void viewDidLoad() override;

private:
    void showNotes(const std::string& title, const std::string& summary);

    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::Label> titleLabel_, summaryLabel_;
    std::shared_ptr<kit::Button> updateButton_;
};
