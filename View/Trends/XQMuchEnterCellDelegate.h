#pragma once

#include <cstdint>
#include <string>

// Told by an entrance row when one of its entry buttons is tapped: the entry's id and its
// description text.
class XQMuchEnterCellDelegate {
public:
    virtual ~XQMuchEnterCellDelegate() = default;
    virtual void entryButtonTaped(int64_t entryId, const std::string& desc) = 0;
};
