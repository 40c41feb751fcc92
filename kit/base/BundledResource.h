#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A file the application ships, by its path under the assets folder ("sounds/sound.wav"): looked up
// in the source tree's assets folder, then in "assets" next to the executable and one folder above
// it. None when it is nowhere, or when the path would leave the assets folder.
std::optional<std::string> bundledResource(std::string_view relative);

} // namespace kit
