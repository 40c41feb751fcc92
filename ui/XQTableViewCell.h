#pragma once

#include <memory>
#include <string>

#include "kit/base/ClassRegistry.h"
#include "kit/ui/TableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The base of the program's table cells: hooks to build the layout and show a model, and four small
// view factories. Cells are built in code only.
class XQTableViewCell : public kit::TableViewCell {
public:
    // Cells build their layout here.
    virtual void setupConstraints() {}
    // Cells show a row's model here.
    virtual void fillModel(const kit::Object& model) { (void)model; }
    // Fills what the row's height depends on (all of fillModel unless a cell says otherwise).
    virtual void fillModelForHeight(const kit::Object& model) { fillModel(model); }

    // Each call makes a new view.
    static std::shared_ptr<kit::Label> genLabel();
    static std::shared_ptr<kit::Label> genTitleLabel();
    static std::shared_ptr<kit::Label> genLittleLabel();
    static std::shared_ptr<kit::ImageView> genImageView();

protected:
    friend class kit::Creation;
    XQTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
