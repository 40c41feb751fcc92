// Writes the pictures of docs/media.md: one sample picture with each of the eight effects and each
// of the five looks, as two strips. Usage: media_docs_pictures <folder>
#include <cstdio>
#include <string>

#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/media/ImageEffects.h"
#include "kit/media/PhotoLook.h"
#include "kit/media/SampleLibrary.h"

using namespace kit;

namespace {

// One synthetic scene is drawn into two strips, with the untouched picture in slot 0 and its
// variants in the slots after it. drawTile turns a slot number into a position, so a strip has to
// be made one tile wider than its list of variants.
constexpr double kTile = 200;
constexpr double kCaption = 28;

// Slots are 208 units apart, the tile plus a gap of 8, so index 3 starts at x = 624. The caption
// goes in the band below the picture.
void drawTile(Canvas& canvas, const Image& picture, int index, const std::string& caption)
{
    double x = index * (kTile + 8);
    canvas.drawImage(picture, Rect{x, 0, kTile, kTile});
    canvas.drawText(caption, {x + 4, kTile + 4}, Font::systemFont(13), Color(0.1, 0.1, 0.12));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    files::makeFolders(folder);
    ImagePtr picture = media::syntheticCameraFrame(400, 400, 2.0, 0);

    const auto& effects = ImageEffectsController::effectNames();
    // Eight effects need nine slots: 9 * 208 = 1872 wide and 200 + 28 = 228 high.
    ImageContext effectStrip({(effects.size() + 1) * (kTile + 8), kTile + kCaption}, true, 1);
    effectStrip.canvas().fill(Color(1, 1, 1));
    drawTile(effectStrip.canvas(), *picture, 0, "original");
    for (size_t i = 0; i < effects.size(); ++i) {
        auto out = ImageEffectsController::apply(*picture, "Effect=" + effects[i] + "|EffectOpacity=100");
        // An effect that returns no image leaves the plain picture in its slot. The caption drops
        // the first five characters of the name, so names must have at least five or substr
        // throws.
        drawTile(effectStrip.canvas(), out ? *out : *picture, int(i) + 1, effects[i].substr(5));
    }
    effectStrip.takeImage()->writePNG(files::join(folder, "media-effects.png"));

    const auto& looks = PhotoLook::all();
    ImageContext lookStrip({(looks.size() + 1) * (kTile + 8), kTile + kCaption}, true, 1);
    lookStrip.canvas().fill(Color(1, 1, 1));
    drawTile(lookStrip.canvas(), *picture, 0, "plain");
    for (size_t i = 0; i < looks.size(); ++i) {
        auto out = looks[i].apply(*picture);
        // Thirteen characters are cut here: CIPhotoEffectNoir becomes Noir.
        drawTile(lookStrip.canvas(), out ? *out : *picture, int(i) + 1, looks[i].filterName().substr(13));
    }
    lookStrip.takeImage()->writePNG(files::join(folder, "media-looks.png"));
    return 0;
}
