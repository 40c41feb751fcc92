#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/ui/IndexPath.h"

namespace kit {

class CollectionView;

inline const std::string collectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const std::string collectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where one cell or supplementary view goes; an empty kind means a cell.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string elementKind;
    int zIndex = 0;
    bool isCell() const { return elementKind.empty(); }
};

// Places a collection view's items. The collection view calls prepareLayout after the layout is
// invalidated, then asks for the content size and the attributes of what is on screen.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    void invalidateLayout() { valid_ = false; }
    bool isValid() const { return valid_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const;
    // During a drag-to-reorder: the index path the dragged item takes at `position` (content
    // coordinates). The base answers the item under the position, else the previous path.
    virtual IndexPath targetIndexPathForInteractivelyMovingItem(const IndexPath& previousIndexPath, Point position);

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
    bool valid_ = false;
};

enum class CollectionViewScrollDirection { vertical, horizontal };

// Items in lines: left to right then top to bottom when scrolling vertically (top to bottom then
// left to right horizontally). A line holds as many items as fit with the minimum spacing between
// them; the spare room is shared out between the items, and a line of one item centres it. Items
// are centred across their line. Each section has its header, its insets around the lines and its
// footer.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::vertical;

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const override;

private:
    std::vector<std::vector<CollectionViewLayoutAttributes>> items_;
    std::vector<CollectionViewLayoutAttributes> supplementary_;
    Size contentSize_;
};

} // namespace kit
