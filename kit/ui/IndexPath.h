#pragma once

#include <cstdint>
#include <tuple>

namespace kit {

// A row (or item) in a section of a table or collection view.
struct IndexPath {
    int64_t section = 0;
    int64_t row = 0;

    static IndexPath forRow(int64_t row, int64_t section) { return {section, row}; }
    static IndexPath forItem(int64_t item, int64_t section) { return {section, item}; }
    int64_t item() const { return row; }

    friend bool operator==(const IndexPath& a, const IndexPath& b) { return a.section == b.section && a.row == b.row; }
    friend bool operator!=(const IndexPath& a, const IndexPath& b) { return !(a == b); }
    friend bool operator<(const IndexPath& a, const IndexPath& b)
    {
        return std::tie(a.section, a.row) < std::tie(b.section, b.row);
    }
};

} // namespace kit
