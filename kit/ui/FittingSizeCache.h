#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {

// Fitting sizes of cells, measured once: kept by the cell's reuse identifier, the width it was
// measured at and a key of what it shows (a model's id), so that a list measures each row once
// however often it asks. Bounded (the oldest sizes go first) and emptied on a memory warning.
// Main thread.
class FittingSizeCache final {
public:
    static FittingSizeCache& shared();

    // The kept size, else what `measure` answers (it fills a measuring cell and asks for its
    // fitting size), kept from then on.
    Size fittingSize(std::string_view identifier, double width, std::string_view contentKey,
                     const std::function<Size()>& measure);
    bool contains(std::string_view identifier, double width, std::string_view contentKey) const;
    // Forgets one row's sizes (its content changed), one identifier's, or all.
    void invalidate(std::string_view identifier, std::string_view contentKey);
    void invalidateIdentifier(std::string_view identifier);
    void clear();

    size_t count() const;
    void setCountLimit(size_t limit);

    FittingSizeCache();
    ~FittingSizeCache();
    FittingSizeCache(const FittingSizeCache&) = delete;
    FittingSizeCache& operator=(const FittingSizeCache&) = delete;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace kit
