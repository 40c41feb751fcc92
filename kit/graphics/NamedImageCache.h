#pragma once

#include <string_view>

namespace kit {

// Whether Image::named(name) answers from its cache now, that is, whether the picture was loaded
// before (a placeholder for a missing picture counts). Loads nothing. Any thread.
bool isNamedImageCached(std::string_view name);

} // namespace kit
