#include "kit/testing/Screenshot.h"

#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

namespace kit::testing {

bool screenshot(View& view, const std::string& path)
{
    view.layoutIfNeeded();
    Size size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return false;
    RenderSurface surface(size);
    surface.render(view, Color::clearColor());
    return surface.writePNG(path);
}

bool screenshot(const std::shared_ptr<View>& view, const std::string& path)
{
    return view && screenshot(*view, path);
}

} // namespace kit::testing
