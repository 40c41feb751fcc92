#pragma once

#include <optional>
#include <string>

namespace kit {
class View;
}

// The `url` remembered on an image view: the key of the picture it was last asked to show. None
// until set. Main thread.
std::optional<std::string> imageViewUrl(const kit::View& view);
void setImageViewUrl(const kit::View& view, std::optional<std::string> url);
