#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Image.h"

// The five photo looks of the platform's image filters (tonal, noir, fade, chrome, instant) and the
// empty look, as colour filters over libavfilter. They are applied to a player's frames while it
// plays, to the frames of an export, and to still pictures. Each keeps the size of what it is given.
namespace kit {

enum class PhotoLookKind { none, tonal, noir, fade, chrome, instant };

class PhotoLook final {
public:
    PhotoLook() = default;
    explicit PhotoLook(PhotoLookKind kind) : kind_(kind) {}

    // The look of a platform filter name ("CIPhotoEffectNoir") or of a short name ("noir"); nullopt
    // for any other name. The empty name gives the empty look.
    static std::optional<PhotoLook> withFilterName(std::string_view name);
    // The five looks in the platform's order (tonal, noir, fade, chrome, instant).
    static const std::vector<PhotoLook>& all();

    PhotoLookKind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == PhotoLookKind::none; }
    // The platform filter name ("CIPhotoEffectTonal" ...); empty for the empty look.
    std::string filterName() const;
    // The libavfilter chain that makes the look from RGB frames; empty for the empty look.
    std::string filterGraph() const;

    // The picture with the look applied (alpha kept, orientation kept); the same picture for the
    // empty look; nullptr when the filter cannot run. Any thread.
    ImagePtr apply(const Image& image) const;

    bool operator==(const PhotoLook&) const = default;

private:
    PhotoLookKind kind_ = PhotoLookKind::none;
};

} // namespace kit
