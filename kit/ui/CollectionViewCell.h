#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {

// A view a collection view reuses by identifier: cells and section headers and footers.
class CollectionReusableView : public View {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the view is taken from its reuse pool.
    virtual void prepareForReuse() {}

protected:
    friend class Creation;
    explicit CollectionReusableView(std::string reuseIdentifier, const Rect& frame = {})
        : View(frame), reuseIdentifier_(std::move(reuseIdentifier))
    {}

private:
    std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
public:
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    void prepareForReuse() override;

protected:
    friend class Creation;
    explicit CollectionViewCell(std::string reuseIdentifier, const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace kit
