/*
 * Applies a numbered photo effect by handing a picture and a text descriptor to one shared effects
 * controller and reading the result back. Descriptors and display names sit in two lists matched
 * by position, so both must be changed together.
 */
#include "Tools/Pictures/XQCamera360.h"

#include "kit/base/Log.h"
#include "kit/media/ImageEffects.h"

XQCamera360& XQCamera360::sharedInstance()
{
    static XQCamera360 instance;
    return instance;
}

XQCamera360::XQCamera360()
    : imageController_(kit::ImageEffectsController::create()),
      effectList_({"Effect=C360_HDR_Soft", "Effect=C360_Skin_Greenish", "Effect=C360_Skin_DepthClean",
                   "Effect=C360_LightColor_NatureFresh", "Effect=C360_LightColor_SweetRed",
                   "Effect=C360_LightColor_NatureWarm", "Effect=C360_LOMO_Recall", "Effect=C360_LOMO_Leaf"}),
      effectNameList_({"HDR", "丽人", "美肤", "清新", "甜美", "温暖", "回忆", "枫叶"})
{}

std::string XQCamera360::effectSetting(uint32_t index) const
{
    if (index >= effectList_.size())
        return std::string();
    return effectList_[index] + "|" + "EffectOpacity=100";
}

std::string XQCamera360::effectName(uint32_t index) const
{
    return index < effectNameList_.size() ? effectNameList_[index] : std::string();
}

kit::ImagePtr XQCamera360::processWithEffect(uint32_t index, const kit::ImagePtr& originImage)
{
    if (!originImage || index >= effectList_.size())
        return originImage;
    // Input, effect and output all live in the one controller, so the lock is held until the
    // output has been read; otherwise two calls could mix their pictures.
    std::lock_guard<std::mutex> lock(mutex_);
    imageController_->setInputImage(originImage, 0);
    imageController_->setEffectConfig(effectSetting(index));
    if (!imageController_->render())
        kit::log::debug("make image error.");
    // Read even after a failed render; a null output falls back to the original.
    kit::ImagePtr output = imageController_->outputImage();
    return output ? output : originImage;
}
