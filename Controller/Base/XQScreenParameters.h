#pragma once

#include <optional>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

// The model record a screen's opener passed under `key` (an object read through the model's
// registered walk), or nothing when the parameters hold no such object.
template <class Model> std::optional<Model> screenModelParameter(const kit::Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_object())
        return std::nullopt;
    Model model;
    kit::classInfoOf<Model>()->unarchive(&model, parameters[key]);
    return model;
}
