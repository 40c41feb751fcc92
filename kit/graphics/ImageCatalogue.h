#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

// The catalogue of named pictures (Image::named resolves every name through it first): a table (data, one line a picture) that says how each named
// picture of the application is made, so that one source gives every scale (@2x, @3x):
//
//     # name          kind[:argument]      size    colour    options
//     22_play         icon:play_circle     44      #FFFFFF   shadow
//     23_dialog_mine  bubble:right         40x36   #01C2C3   caps=18,18,17,24
//     22_launch_logo  text:Kiv             120x48  #15151A   font="Noto Sans CJK SC Black" colors=#01C2C3,#15151A
//     1               file
//     group.bundle/gif_flag  alias:gif_flag
//
// Fields are separated by white space; a value with spaces is written in double quotes. Sizes are
// in points ("24" is a square). Colours are "#RRGGBB" or "#RRGGBBAA". Kinds:
//   icon:GLYPH     a glyph of the packaged icon font (IconFont), its em the box's smaller side, or
//                  `glyph=` points; with `bg=` it sits on a disc (`shape=circle`, default), a
//                  rounded square (`shape=round`, `radius=`), a square (`shape=square`) or a
//                  dashed frame in the `ring=` colour (`shape=dashed`);
//                  `ring=`/`ringwidth=` outline the background; `rotate=` (degrees), `flip=h`,
//                  `dx=`/`dy=` move the glyph; `shadow` draws a soft dark shadow under it.
//   text:TEXT      a word or letters (marks, the brand's name, slogans) in `font=` (a Pango
//                  family and style) at `fontsize=` points (default: fits the box), in the colour
//                  or one colour per character (`colors=`); `ghost=COLOUR:DX:DY` draws an offset
//                  copy behind; `bg=`/`shape=`/`radius=` as for icons; `weight=` (100..900).
//   bubble:left|right   a chat bubble with its tail on that side; `stroke=` outlines it.
//   tag:left|right      a label with its pointed end on that side (photo tags).
//   rect           a rectangle: `radius=`, `stroke=`, `width=` (line), `dash=ON,OFF` (dashed
//                  frame, no fill unless `fill=`), `gradient=TOP,BOTTOM` (instead of the colour).
//   gradient:vertical|horizontal   from the colour to `to=` (veils and shades).
//   circle         a disc in the colour; `ring=`/`ringwidth=` an outline; `inner=` a centre dot.
//   hexagon        a flat-topped hexagon, filled, or outlined with `stroke=`/`width=`.
//   tick:FRACTION  a check mark drawn to that fraction (0..1) of its stroke, in a `ring=` circle.
//   qr:TEXT        a square two-dimensional code pattern made from the text (a stand-in for a code).
//   triangle:up|down|left|right   a solid triangle filling the box, pointing that way.
//   sneaker        a side view of a low shoe (`sole=` its sole's colour, `stroke=` laces).
//   jersey         a front view of a sleeveless sports top (`trim=` its neck and arm edges).
//   empty          a transparent picture of the size.
//   file           the picture kept as a file (NAME@2x.png, NAME@3x.png ...) in the asset folder.
//   alias:NAME     the same picture as another name.
// Options for every kind: `caps=TOP,LEFT,BOTTOM,RIGHT` makes it resizable (stretched) with those
// cap insets in points; `template` makes it a template picture (tinted by its view); `alpha=`.
namespace kit {

class Canvas;

class ImageCatalogue final {
public:
    struct Recipe {
        std::string name;
        std::string kind;
        std::string argument;
        Size size;
        std::optional<Color> color;
        std::map<std::string, std::string> options;
        int line = 0;

        bool has(const std::string& key) const { return options.count(key) > 0; }
        std::string option(const std::string& key, const std::string& fallback = {}) const;
        double number(const std::string& key, double fallback) const;
        std::optional<Color> colorOption(const std::string& key) const;
    };

    // Reads a catalogue; a line that cannot be read is skipped and described in `errors`
    // ("line 12: ..."). A name given twice keeps its first recipe (and is reported).
    static ImageCatalogue parse(std::string_view text, std::vector<std::string>* errors = nullptr);
    // The application's catalogue: every "catalogue.tsv" of the asset folders (Image's search
    // order), the first recipe of a name winning. Read once; Image::addAssetFolder reads it again.
    static std::shared_ptr<const ImageCatalogue> shared();
    static void reloadShared();
    static constexpr const char* kFileName = "catalogue.tsv";

    const Recipe* find(std::string_view name) const;
    // The names in the order of the table.
    std::vector<std::string> names() const;
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }

    // Draws a recipe as a picture at `scale` (pixels per point). nullptr when the recipe cannot be
    // made (an unknown glyph or kind, a missing file); `file` and `alias` are resolved by Image.
    static ImagePtr render(const Recipe& recipe, double scale);
    static bool isKnownKind(std::string_view kind);
    // What would keep each recipe from being made: unknown kinds and glyphs, aliases to names the
    // catalogue lacks, files missing from `folders`. Empty when all is well.
    std::vector<std::string> problems(const std::vector<std::string>& folders) const;

private:
    std::map<std::string, Recipe, std::less<>> recipes_;
    std::vector<std::string> order_;
};

} // namespace kit
