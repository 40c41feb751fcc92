#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

namespace kit {

class Label;

enum class ProgressHUDMode { indeterminate, determinate, annularDeterminate, customView, text };

// The progress HUD: a dark rounded box in the middle of a view (or window) with a spinner, a
// progress ring or only text, and optional details. Hiding after a delay runs on the clock.
class ProgressHUD : public View {
public:
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides and removes the topmost HUD of the view; answers whether there was one.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(std::string text);
    Font labelFont = Font::boldSystemFont(16);
    Font detailsLabelFont = Font::boldSystemFont(12);
    double margin = 20;
    double yOffset = 0;
    double cornerRadius = 10;
    double opacity = 0.8;
    bool removeFromSuperViewOnHide = true;
    // 0 to 1 for the determinate modes.
    double progress() const { return progress_; }
    void setProgress(double progress);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }
    // The box's frame in the HUD's coordinates (after layout).
    Rect boxFrame() const { return box_; }

    // Slot: the HUD has gone.
    std::function<void()> completionBlock;

protected:
    friend class Creation;
    explicit ProgressHUD(const Rect& frame = {});

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    void done();

    ProgressHUDMode mode_ = ProgressHUDMode::indeterminate;
    std::string labelText_;
    std::string detailsText_;
    double progress_ = 0;
    std::shared_ptr<View> customView_;
    bool showing_ = false;
    uint64_t hideGeneration_ = 0;
    Rect box_;
    Rect indicator_;
};

} // namespace kit
