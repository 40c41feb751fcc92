#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fonts: a face named as the platform names it, at a size in points. The platform's faces are
// mapped through fontconfig to faces installed here: the PingFang SC family to Noto Sans CJK SC,
// Helvetica Neue and its relatives to a Latin companion (Noto Sans, Liberation Sans or DejaVu
// Sans) backed by Noto Sans CJK SC for Chinese text (its compact cut first, when the build made it:
// kit/graphics/CompactFaces.h). A Font is a small value; metrics are read from
// the installed face once per face and scaled.
namespace kit {

class Font {
public:
    // Weights on the usual 100..900 scale.
    enum Weight : int {
        ultraLight = 100,
        thin = 200,
        light = 300,
        regular = 400,
        medium = 500,
        semibold = 600,
        bold = 700,
        heavy = 800,
        black = 900,
    };

    // The system font at 17 points (the platform's default label font).
    Font();

    // The system and bold system fonts. The application can replace the faces for the whole
    // process with setSystemFontNames (its fonts replace the platform's everywhere the system font
    // is asked for).
    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font systemFont(double size, Weight weight);
    static Font italicSystemFont(double size);
    // Replaces the faces that systemFont and boldSystemFont answer; names that are not known keep the
    // built-in faces. Thread-safe.
    static void setSystemFontNames(std::string_view regularName, std::string_view boldName);
    // Replaces systemFont and boldSystemFont with a function asked on every call (size, bold);
    // nullopt from it, or no function, gives the names above or the built-in faces. The function
    // must not ask for the system font itself. Thread-safe.
    using SystemFontProvider = std::function<std::optional<Font>(double size, bool bold)>;
    static void setSystemFontProvider(SystemFontProvider provider);
    // Back to the built-in system faces, without names or provider (tests).
    static void resetSystemFontNames();

    // The face of that name at the size, or nullopt when no such face is known (the platform's
    // fontWithName:size: answering nil).
    static std::optional<Font> fontWithName(std::string_view name, double size);
    // As fontWithName, falling back to the system font of the size for an unknown name.
    static Font named(std::string_view name, double size);
    static bool isKnownFontName(std::string_view name);
    // The platform names that map to installed faces (for a font picker or a test table).
    static std::vector<std::string> knownFontNames();

    // The name the font was asked for ("PingFangSC-Light"); the system font has ".SystemFont".
    const std::string& fontName() const { return name_; }
    // The platform family of the name ("PingFang SC", "Helvetica Neue").
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    Weight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    bool isBold() const { return weight_ >= semibold; }
    Font withSize(double size) const;

    // Metrics in points, as the platform reports them: the ascender is positive (above the
    // baseline), the descender negative (below it); lineHeight = ascender - descender + leading.
    double ascender() const;
    double descender() const;
    double leading() const;
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;

    // The line height of the platform face in em when the stand-in face must keep it (the text
    // layout then fixes each line to it); 0 for the stand-in's own line height.
    double lineHeightEm() const { return lineHeightEm_; }

    // The installed families fontconfig is asked for, in order ("Noto Sans CJK SC").
    const std::string& installedFamilies() const { return installedFamilies_; }
    // The installed families that actually draw `text` in this font, one per run of the text, in
    // order without repeats (which face fontconfig picked for Chinese, for instance).
    std::vector<std::string> resolvedFamilies(std::string_view text) const;
    // A Pango font description of this font in absolute units (1 unit = 1 point), for the drawing
    // code of kit: "Noto Sans CJK SC Light 14px" style text.
    std::string pangoDescription() const;

    bool operator==(const Font& o) const
    {
        return name_ == o.name_ && size_ == o.size_ && weight_ == o.weight_ && italic_ == o.italic_ &&
               installedFamilies_ == o.installedFamilies_;
    }

private:
    struct RawTag {};
    explicit Font(RawTag) {}

    struct Metrics {
        double ascender = 0.95, descender = -0.25, leading = 0, capHeight = 0.7, xHeight = 0.5;
    };
    const Metrics& unitMetrics() const;

    std::string name_;
    std::string family_;
    std::string installedFamilies_;
    double size_ = 17;
    Weight weight_ = regular;
    bool italic_ = false;
    double lineHeightEm_ = 0;
};

} // namespace kit
