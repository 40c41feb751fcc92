#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"

// The image-effects kit: renders a named colour effect onto a picture with libvips. An effect
// setting is a descriptor such as "Effect=C360_HDR_Soft|EffectOpacity=100": the effect's name and
// how strongly it covers the picture (0 to 100; 100 when absent). The result keeps the picture's
// size, scale, orientation and alpha.
namespace kit {

class ImageEffectsController final {
public:
    static std::shared_ptr<ImageEffectsController> create() { return std::make_shared<ImageEffectsController>(); }

    // The effect names the kit knows, in its catalogue order.
    static const std::vector<std::string>& effectNames();

    // Renders `setting` onto `image` (any thread). nullptr with `error` for an unknown or malformed
    // setting or a picture that cannot be processed.
    static ImagePtr apply(const Image& image, std::string_view setting, Error* error = nullptr);

    // --- The controller's steps, as callers drive it: input, setting, render, output -------------
    // Only input slot 0 is used; other slots are kept and ignored.
    void setInputImage(ImagePtr image, int slot = 0);
    void setEffectConfig(std::string setting) { setting_ = std::move(setting); }
    const std::string& effectConfig() const { return setting_; }
    // Renders the setting onto the input. On failure it answers false, records the error and the
    // output is the input unchanged (never a stale picture of an earlier setting).
    bool render();
    ImagePtr outputImage() const { return output_; }
    const std::optional<Error>& lastError() const { return error_; }

private:
    std::vector<ImagePtr> inputs_;
    std::string setting_;
    ImagePtr output_;
    std::optional<Error> error_;
};

} // namespace kit
