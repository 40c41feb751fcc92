#pragma once

#include <memory>
#include <string>

#include "View/Base/XQNewsTableViewCell.h"

// The compact news row of a goods page's news list: the one-thumbnail row with the time at the
// bottom right and without counters, advertising tag or logo.
class XQNewsGoodsCell final : public XQNewsTableViewCell {
public:
    static std::shared_ptr<XQNewsGoodsCell> initWithGoodsReuseId(std::string reuseIdentifier);

    void setupConstraints() override;

protected:
    friend class kit::Creation;
    using XQNewsTableViewCell::XQNewsTableViewCell;
};
