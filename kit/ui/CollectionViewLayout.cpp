/*
 * Computes where items, headers and footers go for a flow layout, and gives the base layout's
 * default answers. prepareLayout makes one pass over the sections, moving a running position along
 * the scrolling axis, and stores the finished frames and the content size. The queries afterwards
 * just read those stored results, so they are as current as the last prepareLayout. Both scrolling
 * directions share the same arithmetic, done in main and cross extents and turned into x and y
 * when a rectangle is built.
 */
#include "kit/ui/CollectionViewLayout.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"

namespace kit {

// A layout without headers or footers can leave this as it is.
std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& indexPath) const
{
    (void)kind;
    (void)indexPath;
    return std::nullopt;
}

IndexPath CollectionViewLayout::targetIndexPathForInteractivelyMovingItem(const IndexPath& previousIndexPath,
                                                                          Point position)
{
    auto cv = collectionView();
    if (!cv)
        return previousIndexPath;
    // Over a gap or an inset there is no item, so the drag keeps its last target until it reaches
    // another one.
    return cv->indexPathForItemAtPoint(position).value_or(previousIndexPath);
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Emptied first because the loops below append; a second pass would otherwise duplicate every
    // frame.
    items_.clear();
    supplementary_.clear();
    auto cv = collectionView();
    if (!cv)
        return;
    bool vertical = scrollDirection == CollectionViewScrollDirection::vertical;
    double crossExtent = vertical ? cv->bounds().width() : cv->bounds().height();
    auto d = cv->collectionDelegate().lock();
    CollectionView& c = *cv;
    // Rectangles are built along the scrolling axis (main) and across it (cross).
    auto rect = [&](double main, double cross, double mainSize, double crossSize) {
        return vertical ? Rect{cross, main, crossSize, mainSize} : Rect{main, cross, mainSize, crossSize};
    };
    auto mainOf = [&](Size s) { return vertical ? s.height : s.width; };
    auto crossOf = [&](Size s) { return vertical ? s.width : s.height; };

    double main = 0;
    for (int64_t s = 0; s < c.numberOfSections(); ++s) {
        // For each metric the delegate's answer wins, and the layout's own property fills in when
        // there is no delegate or it returns nullopt.
        EdgeInsets inset = (d ? d->insetForSectionAtIndex(c, s) : std::nullopt).value_or(sectionInset);
        double lineSpacing =
            (d ? d->minimumLineSpacingForSectionAtIndex(c, s) : std::nullopt).value_or(minimumLineSpacing);
        double interSpacing =
            (d ? d->minimumInteritemSpacingForSectionAtIndex(c, s) : std::nullopt).value_or(minimumInteritemSpacing);
        Size header = (d ? d->referenceSizeForHeaderInSection(c, s) : std::nullopt).value_or(headerReferenceSize);
        Size footer = (d ? d->referenceSizeForFooterInSection(c, s) : std::nullopt).value_or(footerReferenceSize);

        // The header starts at cross position 0 and spans the whole extent, outside the insets.
        // Its zIndex of 1 is above the cells' 0.
        if (mainOf(header) > 0)
            supplementary_.push_back(
                {{s, 0}, rect(main, 0, mainOf(header), crossExtent), collectionElementKindSectionHeader, 1});
        main += mainOf(header);
        main += vertical ? inset.top : inset.left;
        double crossStart = vertical ? inset.left : inset.top;
        double available = crossExtent - crossStart - (vertical ? inset.right : inset.bottom);

        int64_t n = c.numberOfItemsInSection(s);
        std::vector<Size> sizes(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            sizes[i] = (d ? d->sizeForItemAtIndexPath(c, {s, i}) : std::nullopt).value_or(itemSize);
        std::vector<CollectionViewLayoutAttributes> section(static_cast<size_t>(n));
        int64_t i = 0;
        bool firstLine = true;
        while (i < n) {
            int64_t j = i;
            double used = 0;
            while (j < n) {
                double needed = used + (j > i ? interSpacing : 0) + crossOf(sizes[j]);
                // The first item is accepted even if it is too wide, so each line takes at least
                // one item and the outer loop ends. The small tolerance keeps rounding from
                // pushing out an exact fit: with 320 available, widths of 100 and spacing 10, the
                // needs are 100, 210 and 320, and the fourth item, at 430, breaks.
                if (j > i && needed > available + 1e-9)
                    break;
                used = needed;
                ++j;
            }
            if (!firstLine)
                main += lineSpacing;
            double lineMain = 0;
            double itemsCross = 0;
            for (int64_t k = i; k < j; ++k) {
                lineMain = std::max(lineMain, mainOf(sizes[k]));
                itemsCross += crossOf(sizes[k]);
            }
            int64_t count = j - i;
            // The spare room goes between the items, so the outer ones touch both insets. This
            // holds for the last line too: two items of 100 in 320 end up 120 apart.
            double gap = count > 1 ? (available - itemsCross) / static_cast<double>(count - 1) : 0;
            // With no neighbour to share the room with, a lone item is centred: 100 wide in 320,
            // it starts 110 past the inset.
            double cross = count == 1 ? crossStart + (available - itemsCross) / 2 : crossStart;
            for (int64_t k = i; k < j; ++k) {
                Size size = sizes[k];
                // A shorter item is centred in its line: 30 high in a line of 50, it sits 10 down.
                section[k] = {
                    {s, k}, rect(main + (lineMain - mainOf(size)) / 2, cross, mainOf(size), crossOf(size)), "", 0};
                cross += crossOf(size) + gap;
            }
            main += lineMain;
            firstLine = false;
            i = j;
        }
        main += vertical ? inset.bottom : inset.right;
        if (mainOf(footer) > 0)
            supplementary_.push_back(
                {{s, 0}, rect(main, 0, mainOf(footer), crossExtent), collectionElementKindSectionFooter, 1});
        main += mainOf(footer);
        // Pushed for an empty section as well, so that the index into items_ stays equal to the
        // section number.
        items_.push_back(std::move(section));
    }
    contentSize_ = vertical ? Size{crossExtent, main} : Size{main, crossExtent};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    // Tests every stored frame, so the cost grows with the total number of items, not with those
    // on screen. Cells come before supplementary views in the result.
    for (const auto& section : items_)
        for (const auto& a : section)
            if (a.frame.intersects(rect))
                found.push_back(a);
    for (const auto& a : supplementary_)
        if (a.frame.intersects(rect))
            found.push_back(a);
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const
{
    // The section must be checked before the row, because the row test indexes items_ with it.
    if (p.section < 0 || p.section >= static_cast<int64_t>(items_.size()) || p.row < 0 ||
        p.row >= static_cast<int64_t>(items_[p.section].size()))
        return std::nullopt;
    return items_[p.section][p.row];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& p) const
{
    // The row is ignored, as a section has at most one header and one footer.
    for (const auto& a : supplementary_)
        if (a.elementKind == kind && a.indexPath.section == p.section)
            return a;
    return std::nullopt;
}

} // namespace kit
