#include "kit/graphics/CompactFaces.h"

#include <fcntl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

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

struct FaceVersion {
    int weight = -1;
    int version = -1;
    bool operator==(const FaceVersion&) const = default;
};

// The weight and version of the face a pattern describes.
FaceVersion versionOf(const FcPattern* pattern)
{
    FaceVersion face;
    double weight = -1;
    if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch)
        face.weight = static_cast<int>(weight);
    else
        FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(pattern, FC_FONTVERSION, 0, &face.version);
    return face;
}

// The face in the file when it holds one face fontconfig can read (a missing, partly written or
// foreign file does not).
std::optional<FaceVersion> faceIn(const std::string& path)
{
    if (!files::exists(path))
        return std::nullopt;
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern)
        return std::nullopt;
    const FaceVersion face = versionOf(pattern);
    FcPatternDestroy(pattern);
    if (count != 1)
        return std::nullopt;
    return face;
}

// The installed faces of the source family.
std::vector<FaceVersion> installedFaces()
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kSourceFamily));
    FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_FONTVERSION, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::vector<FaceVersion> faces;
    for (int i = 0; set && i < set->nfont; ++i)
        faces.push_back(versionOf(set->fonts[i]));
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

// Whether the compact faces are cuts of the installed faces as they are (see addFromFolder).
bool cutFromInstalled(const FaceVersion& regular, const FaceVersion& bold)
{
    if (regular.weight != FC_WEIGHT_REGULAR || bold.weight != FC_WEIGHT_BOLD)
        return false;
    const std::vector<FaceVersion> installed = installedFaces();
    if (installed.size() != 2)
        return false;
    return (installed[0] == regular && installed[1] == bold) || (installed[0] == bold && installed[1] == regular);
}

// Wherever a pattern names the installed family, the compact one goes just before it: the
// families kit gives name both already, and this gives the compact faces to the patterns Pango and
// fontconfig make on their own, such as a Latin face's fallback for Chinese through the system's
// rule for zh-cn (Pango measures every face with its language's sample text, in Chinese here).
std::string preferringRule()
{
    return std::string("<match target=\"pattern\"><test name=\"family\"><string>") + kSourceFamily +
           "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"same\"><string>" + kFamily +
           "</string></edit></match>";
}

// The faces added by the program itself so far.
int applicationFaceCount(FcConfig* config)
{
    const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    return set ? set->nfont : 0;
}

// The program's own faces of the file `path`, from the `from`-th on.
std::vector<FcPattern*> facesOf(FcConfig* config, const std::string& path, int from)
{
    std::vector<FcPattern*> faces;
    const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    for (int i = from; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && path == reinterpret_cast<char*>(file))
            faces.push_back(set->fonts[i]);
    }
    return faces;
}

// Whether a face of `path` is among the program's own faces from `from` on.
bool holdsFaceOf(FcConfig* config, const std::string& path, int from)
{
    return !facesOf(config, path, from).empty();
}

// Adds the face in `path` to the program's own faces through `add`; true only when it is among
// them then.
bool addFaceFile(FcConfig* config, const std::string& path, const FaceFileAdder& add)
{
    const int before = applicationFaceCount(config);
    if (!add(path))
        return false;
    return holdsFaceOf(config, path, before);
}

// Takes out the program's own faces added from the `count`-th on.
void dropApplicationFacesFrom(FcConfig* config, int count)
{
    FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    if (!set)
        return;
    for (int i = count; i < set->nfont; ++i)
        FcPatternDestroy(set->fonts[i]);
    if (set->nfont > count)
        set->nfont = count;
}

// FreeType reads a face file through a stream of its own when it is handed none: it maps the
// whole file, and every outline it reads then maps the pages the system keeps around it (as much
// as the folio the page cache holds the file in, up to 2 MB), so the faces' glyph tables end up
// resident however few glyphs are drawn. A face read through a FaceReader takes each outline with a
// read of its own into FreeType's buffer, let go once the glyph is loaded. FreeType reads the
// tables it parses a few bytes at a time, so small reads are served from a window of the file
// read ahead.
struct FaceReader {
    static constexpr size_t kWindowBytes = 16 * 1024;

    FT_StreamRec stream{};
    int descriptor = -1;
    std::mutex mutex; // cairo uses a face on one thread at a time; this keeps the window whole anyway
    std::vector<unsigned char> window = std::vector<unsigned char>(kWindowBytes);
    unsigned long windowStart = 0, windowSize = 0;

    // Up to `count` bytes at `offset` straight from the file; fewer only at its end or on an error.
    unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const
    {
        unsigned long done = 0;
        while (done < count) {
            const ssize_t got = ::pread(descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<unsigned long>(got);
        }
        return done;
    }

    unsigned long read(unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        std::lock_guard lock(mutex);
        if (count >= kWindowBytes)
            return readFile(offset, buffer, count);
        if (offset < windowStart || offset + count > windowStart + windowSize) {
            windowStart = offset;
            windowSize = readFile(offset, window.data(), kWindowBytes);
        }
        const unsigned long available = windowSize > offset - windowStart ? windowSize - (offset - windowStart) : 0;
        const unsigned long taken = std::min(count, available);
        std::memcpy(buffer, window.data() + (offset - windowStart), taken);
        return taken;
    }
};

unsigned long readFaceFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset <= stream->size ? 0 : 1; // a seek: 0 when the place is within the file
    return static_cast<FaceReader*>(stream->descriptor.pointer)->read(offset, buffer, count);
}

void closeFaceFile(FT_Stream stream)
{
    auto* file = static_cast<FaceReader*>(stream->descriptor.pointer);
    ::close(file->descriptor);
    file->descriptor = -1;
}

// The faces opened through FaceReader, for the whole process: cairo takes a face a pattern
// carries as the caller's and never closes it, and patterns copied from the program's faces may
// outlive any of their owners.
struct ReadFaces {
    std::mutex mutex;
    FT_Library library = nullptr;
};

ReadFaces& readFaces()
{
    static ReadFaces* faces = new ReadFaces;
    return *faces;
}

// The face in `path` (its first), read through a FaceReader; null when it cannot be opened.
FT_Face openReadFace(const std::string& path)
{
    ReadFaces& faces = readFaces();
    std::lock_guard lock(faces.mutex);
    if (!faces.library && FT_Init_FreeType(&faces.library) != 0) {
        faces.library = nullptr;
        return nullptr;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size <= 0) {
        ::close(descriptor);
        return nullptr;
    }
    auto* file = new FaceReader;
    file->descriptor = descriptor;
    file->stream.size = static_cast<unsigned long>(status.st_size);
    file->stream.descriptor.pointer = file;
    file->stream.read = readFaceFile;
    file->stream.close = closeFaceFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &file->stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(faces.library, &args, 0, &face) != 0) {
        // FreeType closes a stream it was handed even when the face fails to open, and leaves
        // the record to its owner.
        delete file;
        return nullptr;
    }
    return face;
}

// Gives the program's faces of `path` from `from` on a face read through a FaceReader, which cairo
// then draws from in place of the file it would map.
void giveReadFace(FcConfig* config, const std::string& path, int from)
{
    FT_Face face = nullptr;
    for (FcPattern* pattern : facesOf(config, path, from)) {
        int index = 0;
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        if (index != 0)
            continue;
        if (!face && !(face = openReadFace(path)))
            return;
        FcPatternDel(pattern, FC_FT_FACE);
        FcPatternAddFTFace(pattern, FC_FT_FACE, face);
    }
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

bool addFaceFileToConfiguration(const std::string& path)
{
    FcConfig* config = FcConfigGetCurrent();
    return config && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
}

bool addFromFolder(const std::string& folder)
{
    return addFromFolderWith(folder, addFaceFileToConfiguration);
}

bool addFromFolderWith(const std::string& folder, const FaceFileAdder& add)
{
    const std::string regular = files::join(folder, kRegularFile);
    const std::string bold = files::join(folder, kBoldFile);
    const auto regularFace = faceIn(regular);
    const auto boldFace = faceIn(bold);
    if (!regularFace || !boldFace || !cutFromInstalled(*regularFace, *boldFace))
        return false;
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return false;
    // The renaming rules first: they act when the files are scanned, and on those files alone.
    const std::string renaming =
        "<?xml version=\"1.0\"?><fontconfig>" + renamingRule(regular) + renamingRule(bold) + "</fontconfig>";
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(renaming.c_str()), FcFalse))
        return false;
    // Both faces or neither: a file fontconfig does not add (it fails to scan, or fontconfig
    // answers the add as done and holds no face of it) takes out whatever the other added.
    const int before = applicationFaceCount(config);
    if (!addFaceFile(config, regular, add) || !addFaceFile(config, bold, add)) {
        dropApplicationFacesFrom(config, before);
        return false;
    }
    // The preference only once both faces are there.
    const std::string preferring = "<?xml version=\"1.0\"?><fontconfig>" + preferringRule() + "</fontconfig>";
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(preferring.c_str()), FcFalse)) {
        dropApplicationFacesFrom(config, before);
        return false;
    }
    // The faces FreeType reads only now: a folder taken out again leaves none of them open.
    giveReadFace(config, regular, before);
    giveReadFace(config, bold, before);
    return true;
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

std::string familiesFor(const std::string& family)
{
    if (family != kSourceFamily || !ensureRegistered())
        return family;
    return std::string(kFamily) + "," + family;
}

} // namespace kit::compact_faces
