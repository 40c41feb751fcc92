#include "kit/graphics/CompactFaces.h"

#include <fontconfig/fontconfig.h>

#include "kit/base/Files.h"

namespace kit::compact_faces {

namespace {

// A fontconfig configuration's text for `text`: &, <, >, " and ' as entities.
std::string escapedForConfiguration(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// A scan rule giving the face in `path` the compact family: the file keeps the installed face's
// names, and fontconfig would otherwise count it as one more Noto Sans CJK SC.
std::string renamingRule(const std::string& path)
{
    return "<match target=\"scan\"><test name=\"file\"><string>" + escapedForConfiguration(path) +
           "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" + kFamily +
           "</string></edit></match>";
}

// Whether the file holds one face fontconfig can read (a missing, partly written or foreign file
// does not).
bool isFace(const std::string& path)
{
    if (!files::exists(path))
        return false;
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern)
        return false;
    FcPatternDestroy(pattern);
    return count == 1;
}

} // namespace

std::vector<std::string> folderCandidates()
{
#ifdef KIT_COMPACT_FACES_PATH
    return files::moduleCandidates("compact-faces", KIT_COMPACT_FACES_PATH);
#else
    return files::moduleCandidates("compact-faces", nullptr);
#endif
}

bool addFromFolder(const std::string& folder)
{
    const std::string regular = files::join(folder, kRegularFile);
    const std::string bold = files::join(folder, kBoldFile);
    if (!isFace(regular) || !isFace(bold))
        return false;
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return false;
    const std::string rules = "<?xml version=\"1.0\"?><fontconfig>" + renamingRule(regular) + renamingRule(bold) +
                              "</fontconfig>";
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse))
        return false;
    // Both files were read as faces above, so the second is added whenever the first is.
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(regular.c_str())) &&
           FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(bold.c_str()));
}

bool ensureRegistered()
{
    static const bool registered = [] {
        if (!FcInit())
            return false;
        for (const std::string& folder : folderCandidates()) {
            if (addFromFolder(folder))
                return true;
        }
        return false;
    }();
    return registered;
}

} // namespace kit::compact_faces
