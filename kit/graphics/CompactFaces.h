#pragma once

#include <functional>
#include <string>
#include <vector>

// The compact CJK faces: the installed Noto Sans CJK SC faces (regular and bold) cut at build time
// to the characters the program commonly shows (kit/graphics/tools/CompactFace.cpp), so that the
// pages of the faces the process maps and touches are those of a 3.5 MB file instead of a 20 MB
// collection. They are registered with fontconfig under a family of their own, which the font
// families kit gives Pango name before Noto Sans CJK SC: the installed collection stays the face of
// every character they lack. FreeType reads them through a stream of kit's (each outline read on
// its own, no mapping of the file whose pages would stay resident), handed to cairo as the face of
// their fontconfig patterns (FC_FT_FACE). Without them (a build without the subsetter, a machine without the
// installed faces) the program draws with the installed faces alone, as it would with them.
namespace kit::compact_faces {

// The family fontconfig knows the compact faces by. It never ties with the installed collection.
constexpr const char* kFamily = "Kiv Compact CJK SC";
// The installed family they are cut from.
constexpr const char* kSourceFamily = "Noto Sans CJK SC";
// The files of the faces, in the folder of the faces.
constexpr const char* kRegularFile = "KivCompactCJKSC-Regular.otf";
constexpr const char* kBoldFile = "KivCompactCJKSC-Bold.otf";

// The folders the faces are looked for in, in order: "compact-faces" beside the running program,
// then the build's own folder of them.
std::vector<std::string> folderCandidates();

// Adds the faces in `folder` to fontconfig's current configuration under kFamily: both or none
// (one weight alone would be picked for both), and only when they are cuts of the installed faces
// as they are now: the installed family has its regular and bold faces alone (a face of another
// weight, such as the extra weights' package gives, would draw text the compact faces would
// otherwise draw in the nearest of their two weights), each of the version the compact face of its
// weight was cut from. True when both were added. A face that fontconfig does not add (a file it
// cannot scan, or one its configuration refuses) takes out the other one, and the rule that names
// kFamily before kSourceFamily is loaded only once both are in: a failed add leaves fontconfig's
// faces and preferences as they were. Once both are in, their patterns carry the FreeType faces
// that read the files (when FreeType opens them; else cairo maps the files as for any face). Call
// before any Pango font map is made (a font map made
// earlier need not see them).
bool addFromFolder(const std::string& folder);

// Adds the face file `path` to fontconfig's current configuration as one of the program's own
// faces; fontconfig's answer (which may be true for a file it did not add).
using FaceFileAdder = std::function<bool(const std::string& path)>;
bool addFaceFileToConfiguration(const std::string& path);
// addFromFolder with each face file added through `add` (tests make one of them fail).
bool addFromFolderWith(const std::string& folder, const FaceFileAdder& add);

// Reads fontconfig's configuration and adds the faces of the first candidate folder that holds
// both, once per process (a call while another thread does it waits for it; later calls answer at
// once). True when the faces are registered. kit::loadFontConfiguration calls it, and so does every
// part of kit before it makes a Pango font map.
bool ensureRegistered();

// The families to ask Pango for in place of `family`: kFamily, then `family`, when `family` is
// kSourceFamily and the faces are registered; `family` otherwise.
std::string familiesFor(const std::string& family);

} // namespace kit::compact_faces
