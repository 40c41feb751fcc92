/*
 * Shows a column of short titles and turns a tap into a title position for onSelect. rectForIndex
 * is the one source of geometry: layout places the labels with it and hit testing searches the
 * same rectangles, so what is seen and what is tapped agree. The labels are rebuilt whenever the
 * titles change, and subview i must stay the label of title i. Scrolling a table is a separate
 * static step left to the owner.
 */
#include "kit/ui/SectionIndexView.h"

#include <algorithm>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace kit {

std::shared_ptr<SectionIndexView> SectionIndexView::create(const Rect& frame)
{
    auto view = kit::create<SectionIndexView>(frame);
    return view;
}

void SectionIndexView::setup()
{
    View::setup();
    setBackgroundColor(Color::clearColor());
    // The view owns the recognizer and its closure, so the closure holds the view weakly to avoid
    // a cycle.
    std::weak_ptr<View> weak = weak_from_this();
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        auto self = std::static_pointer_cast<SectionIndexView>(weak.lock());
        if (!self)
            return;
        int64_t index = self->indexAtPoint(tap.locationInView(self.get()));
        if (index >= 0 && self->onSelect)
            self->onSelect(index);
    }));
}

void SectionIndexView::setTitles(std::vector<std::string> titles)
{
    if (titles == titles_)
        return;
    titles_ = std::move(titles);
    rebuild();
}

void SectionIndexView::setIndexColor(const Color& color)
{
    color_ = color;
    // Recolours the labels on show; color_ serves those that rebuild makes later.
    for (const auto& sub : subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(sub))
            label->setTextColor(color);
}

// Three titles in a height of 105 take 45 points, so the first starts at 30 and the last at 60.
// Titles taller than the view start at 0 and run past its bottom. `index` is not checked against
// the titles.
Rect SectionIndexView::rectForIndex(int64_t index) const
{
    double total = kRowHeight * static_cast<double>(titles_.size());
    double top = std::max(0.0, (bounds().size.height - total) / 2);
    return {0, top + kRowHeight * static_cast<double>(index), bounds().size.width, kRowHeight};
}

// Only y counts. Each row includes its top edge and excludes its bottom one, so a point on a
// shared edge belongs to the lower title.
int64_t SectionIndexView::indexAtPoint(Point point) const
{
    for (size_t i = 0; i < titles_.size(); ++i) {
        Rect r = rectForIndex(static_cast<int64_t>(i));
        if (point.y >= r.origin.y && point.y < r.origin.y + r.size.height)
            return static_cast<int64_t>(i);
    }
    return -1;
}

void SectionIndexView::rebuild()
{
    // Iterates over a copy, because removing a subview changes the list being walked.
    for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews()))
        sub->removeFromSuperview();
    for (const auto& title : titles_) {
        auto label = Label::create({});
        label->setText(title);
        label->setFont(Font::boldSystemFont(11));
        label->setTextColor(color_);
        label->setTextAlignment(TextAlignment::center);
        label->setUserInteractionEnabled(false);
        addSubview(label);
    }
    setNeedsLayout();
}

void SectionIndexView::layoutSubviews()
{
    View::layoutSubviews();
    const auto& subs = subviews();
    for (size_t i = 0; i < subs.size(); ++i)
        subs[i]->setFrame(rectForIndex(static_cast<int64_t>(i)));
}

void SectionIndexView::scrollTableToSection(TableView& table, int64_t section)
{
    if (section < 0 || section >= table.numberOfSections())
        return;
    double top = table.contentInset().top;
    double y = table.rectForSection(section).origin.y - top;
    // The largest offset never falls below -top, which keeps the clamp's range valid when the
    // content is shorter than the table. With a top inset of 64, no bottom inset, 1000 points of
    // content and a height of 480, the range is -64 to 520: a section at 500 scrolls to 436, one
    // at 900 stops at 520.
    double maxY = std::max(-top, table.contentSize().height + table.contentInset().bottom - table.bounds().size.height);
    table.setContentOffset({0, std::clamp(y, -top, maxY)});
}

} // namespace kit
