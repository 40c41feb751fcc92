#pragma once

#include <string>

#include "kit/graphics/Color.h"

// One barrage line waiting to fly: its text (gift lines already prefixed) and colour.
class XQBarrageModel final {
public:
    std::string text;
    kit::Color color = kit::Color::whiteColor();
};
