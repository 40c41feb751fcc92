#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {

class TableView;

// The section index at the side of a table: one short title per entry, top to bottom, centred
// vertically in the view. A tap on a title calls onSelect with the title's position; the owner
// scrolls its table (scrollTableToSection does the usual scroll).
class SectionIndexView : public View {
public:
    static constexpr double kWidth = 20;
    static constexpr double kRowHeight = 15;

    static std::shared_ptr<SectionIndexView> create(const Rect& frame = {});

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    Color indexColor() const { return color_; }
    void setIndexColor(const Color& color);
    // The title position under a point in this view's coordinates; -1 off the titles.
    int64_t indexAtPoint(Point point) const;
    // The frame of title `index` in this view's coordinates.
    Rect rectForIndex(int64_t index) const;

    std::function<void(int64_t index)> onSelect;

    // Scrolls the table so that the section's header stands at the top of its visible area.
    static void scrollTableToSection(TableView& table, int64_t section);

protected:
    friend class Creation;
    using View::View;
    void setup() override;
    void layoutSubviews() override;

private:
    void rebuild();

    std::vector<std::string> titles_;
    Color color_ = Color::fromHex(0x007AFF);
};

} // namespace kit
