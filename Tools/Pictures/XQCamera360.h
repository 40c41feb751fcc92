#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/graphics/Image.h"

namespace kit {
class ImageEffectsController;
}

// The editor's eight named photo effects over the image-effects kit. One instance for the
// application; calls are serialised on its one image controller, so they may come from any thread.
class XQCamera360 final {
public:
    static constexpr uint32_t kEffectCount = 8;

    static XQCamera360& sharedInstance();

    // The picture with effect `index` (0-7) at full opacity. A failed rendering logs "make image
    // error." and returns what the controller holds (the input unchanged); an index out of range
    // returns the picture unchanged.
    kit::ImagePtr processWithEffect(uint32_t index, const kit::ImagePtr& originImage);
    // The display name of effect `index`; empty out of range.
    std::string effectName(uint32_t index) const;
    // The descriptor handed to the kit for effect `index`: "Effect=...|EffectOpacity=100".
    std::string effectSetting(uint32_t index) const;

    XQCamera360();

private:
    std::shared_ptr<kit::ImageEffectsController> imageController_;
    std::vector<std::string> effectList_;
    std::vector<std::string> effectNameList_;
    std::mutex mutex_;
};
