/*
 * Draws and turns two endless wheels whose positions are fractional row offsets that may run below
 * zero or past the row count; wrap maps them to a real row when one is read or drawn. The tracking
 * hooks called by Control move one offset during a drag, then startSnap records start and goal for
 * both wheels and starts a repeating timer. Each snapStep moves the offsets along, and settle ends
 * the run and, if a row differs from restingRows_, updates the date and sends valueChanged.
 */
#include "kit/ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/base/Clock.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Event.h"

namespace kit {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr int kVisibleRowsEachSide = 3;

// C++ gives % the sign of the dividend, so a negative remainder is lifted by one turn: -1 with 24
// rows gives 23, and 61 with 60 rows gives 1.
int wrap(long value, int rows)
{
    long m = value % rows;
    return static_cast<int>(m < 0 ? m + rows : m);
}

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::shared_ptr<DatePicker> DatePicker::create(const Rect& frame)
{
    return kit::create<DatePicker>(frame);
}

DatePicker::DatePicker(const Rect& frame) : Control(frame)
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    setDate(date::now());
}

DatePicker::~DatePicker()
{
    if (snapTimer_)
        snapTimer_->invalidate();
}

Size DatePicker::sizeThatFits(Size size) const
{
    return {size.width > 0 ? size.width : 320, kDefaultHeight};
}

void DatePicker::setDate(Date date)
{
    // A snap left running would overwrite the new offsets at its next step.
    if (snapTimer_) {
        snapTimer_->invalidate();
        snapTimer_.reset();
    }
    date_ = date;
    auto fields = date::components(date);
    wheels_[0].offset = fields.hour;
    wheels_[1].offset = fields.minute;
    restingRows_ = {fields.hour, fields.minute};
    setNeedsDisplay();
}

int DatePicker::rowOf(int wheel) const
{
    const auto& w = wheels_[static_cast<size_t>(wheel)];
    return wrap(std::lround(w.offset), w.rows);
}

Rect DatePicker::wheelRect(int wheel) const
{
    Rect b = bounds();
    double half = b.width() / 2;
    return {b.x() + half * wheel, b.y(), half, b.height()};
}

bool DatePicker::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    Point p = touch.locationInView(this);
    // This is the picker's own wheel index, apart from the private bool of the same name in
    // Control.
    tracking_ = p.x < bounds().midX() ? 0 : 1;
    lastY_ = p.y;
    if (snapTimer_) {
        // A finger on a running wheel holds it where it is; the other wheel rests on its row.
        snapTimer_->invalidate();
        snapTimer_.reset();
        int other = 1 - tracking_;
        wheels_[static_cast<size_t>(other)].offset = snapTo_[static_cast<size_t>(other)];
    }
    return true;
}

bool DatePicker::continueTrackingWithTouch(const Touch& touch, const Event*)
{
    if (tracking_ < 0)
        return false;
    // Only the movement since the last touch counts: 72 points up is -72 / 36, so the offset grows
    // by 2 rows.
    double y = touch.locationInView(this).y;
    // Dragging up brings the later rows into the band.
    wheels_[static_cast<size_t>(tracking_)].offset -= (y - lastY_) / kRowHeight;
    lastY_ = y;
    setNeedsDisplay();
    return true;
}

void DatePicker::endTrackingWithTouch(const Touch*, const Event*)
{
    tracking_ = -1;
    startSnap();
}

void DatePicker::cancelTrackingWithEvent(const Event*)
{
    tracking_ = -1;
    startSnap();
}

void DatePicker::startSnap()
{
    for (size_t i = 0; i < wheels_.size(); ++i) {
        snapFrom_[i] = wheels_[i].offset;
        snapTo_[i] = std::round(wheels_[i].offset);
    }
    snapStart_ = Clock::now();
    // The picker owns the timer and the timer owns this closure, so a strong pointer here would
    // form a cycle.
    std::weak_ptr<DatePicker> weak = std::static_pointer_cast<DatePicker>(shared_from_this());
    snapTimer_ = Timer::scheduled(kFrameInterval, true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->snapStep();
    });
}

void DatePicker::snapStep()
{
    double t = std::clamp((Clock::now() - snapStart_) / kSnapDuration, 0.0, 1.0);
    // Fast first, slow at the end: at t = 0.5, half of kSnapDuration, the wheel has covered 1 -
    // 0.25 = 0.75 of the way.
    double eased = 1 - (1 - t) * (1 - t);
    for (size_t i = 0; i < wheels_.size(); ++i)
        wheels_[i].offset = snapFrom_[i] + (snapTo_[i] - snapFrom_[i]) * eased;
    setNeedsDisplay();
    if (t >= 1)
        settle();
}

void DatePicker::settle()
{
    // Cleared before the action runs, so isTurning() is false in it and a setDate there finds no
    // snap to stop.
    if (snapTimer_) {
        snapTimer_->invalidate();
        snapTimer_.reset();
    }
    for (size_t i = 0; i < wheels_.size(); ++i)
        wheels_[i].offset = snapTo_[i];
    std::array<int, 2> rows{rowOf(0), rowOf(1)};
    if (rows == restingRows_)
        return;
    restingRows_ = rows;
    // Only hour and minute are replaced, so the day and other fields of date_ carry over.
    auto fields = date::components(date_);
    fields.hour = rows[0];
    fields.minute = rows[1];
    if (auto moved = date::fromComponents(fields))
        date_ = *moved;
    sendActionsForControlEvents(ControlEvents::valueChanged);
}

void DatePicker::drawWheel(Canvas& canvas, int wheel) const
{
    const auto& w = wheels_[static_cast<size_t>(wheel)];
    Rect area = wheelRect(wheel);
    double midY = area.midY();
    long centre = std::lround(std::floor(w.offset));
    // At offset 9.4 this tries rows 5 to 13; the fade, 1 - distance / 3.5, drops rows 5 and 13,
    // whose distances are 4.4 and 3.6.
    for (long row = centre - kVisibleRowsEachSide - 1; row <= centre + kVisibleRowsEachSide + 1; ++row) {
        double distance = static_cast<double>(row) - w.offset; // in rows from the band
        double y = midY + distance * kRowHeight;
        double fade = std::clamp(1 - std::abs(distance) / (kVisibleRowsEachSide + 0.5), 0.0, 1.0);
        if (fade <= 0)
            continue;
        bool chosen = std::abs(distance) < 0.5;
        Font font = Font::systemFont(chosen ? 23 : 21);
        Color color = chosen ? Color::blackColor() : Color::fromWhite(0.55).withAlpha(fade);
        AttributedString text(twoDigits(wrap(row, w.rows)), TextAttributes::make(font, color));
        Size size = text.size();
        // Hours stand right of the wheel's middle line, minutes left of it, as a pair around the centre.
        double x = wheel == 0 ? area.maxX() - 24 - size.width : area.x() + 24;
        canvas.drawText(text, {x, y - size.height / 2, size.width + 1, size.height + 1}, 1);
    }
}

void DatePicker::draw(Canvas& canvas, const Rect&)
{
    Rect b = bounds();
    Color line = Color::fromWhite(0.8);
    // At height 215 the band runs from 89.5 to 125.5.
    double bandTop = b.midY() - kRowHeight / 2;
    canvas.fillRect({b.x(), bandTop, b.width(), 0.5}, line);
    canvas.fillRect({b.x(), bandTop + kRowHeight, b.width(), 0.5}, line);
    drawWheel(canvas, 0);
    drawWheel(canvas, 1);
}

} // namespace kit
