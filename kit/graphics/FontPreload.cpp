#include "kit/graphics/FontPreload.h"

#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/Font.h"

namespace kit {

void preloadSystemFaces()
{
    // The regular and bold system faces, and the face that draws Chinese in them.
    for (const Font& font : {Font::systemFont(17), Font::boldSystemFont(17)}) {
        (void)font.ascender();
        (void)font.resolvedFamilies("Aa 中文");
    }
}

void loadFontConfiguration()
{
    (void)compact_faces::ensureRegistered();
}

} // namespace kit
