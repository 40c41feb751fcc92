/*
 * Keeps a base text and a list of links apart from what the label draws, and rebuilds the drawn
 * text from both after a change. A touch is turned into a character index and then into a link:
 * the press marks that link as active, and the lift fires it if the finger is still on it.
 * activeLink_ is an index into links_, so it must be cleared whenever the list is.
 */
#include "kit/ui/AttributedLabel.h"

#include "kit/ui/Event.h"

namespace kit {

std::shared_ptr<AttributedLabel> AttributedLabel::create(const Rect& frame)
{
    return kit::create<AttributedLabel>(frame);
}

AttributedLabel::AttributedLabel(const Rect& frame) : Label(frame)
{
    setUserInteractionEnabled(true);
    linkAttributes_.foregroundColor = Color::fromRGB255(0, 0, 238);
    linkAttributes_.underlineStyle = UnderlineStyle::single;
    activeLinkAttributes_.foregroundColor = Color::fromRGB255(255, 0, 0);
}

void AttributedLabel::setText(std::string text)
{
    setAttributedText(AttributedString(std::move(text)));
}

// setText comes through here too. The links and the active index go before refresh(), which would
// otherwise apply the old ranges to the new text.
void AttributedLabel::setAttributedText(std::optional<AttributedString> text)
{
    baseText_ = std::move(text);
    links_.clear();
    activeLink_.reset();
    refresh();
}

void AttributedLabel::setLinkAttributes(TextAttributes attributes)
{
    linkAttributes_ = std::move(attributes);
    refresh();
}

void AttributedLabel::setActiveLinkAttributes(TextAttributes attributes)
{
    activeLinkAttributes_ = std::move(attributes);
    refresh();
}

// A range may end exactly where the text does: with 10 units, 7 + 3 is taken and 8 + 3 is refused.
// Without a text the length is 0, so no range fits.
bool AttributedLabel::addLink(LinkKind kind, const std::string& value, TextRange range)
{
    size_t length = baseText_ ? baseText_->length() : 0;
    if (!range.found() || range.length == 0 || range.end() > length)
        return false;
    links_.push_back({kind, value, range});
    refresh();
    return true;
}

bool AttributedLabel::addLinkToURL(const std::string& url, TextRange range)
{
    return addLink(LinkKind::url, url, range);
}

bool AttributedLabel::addLinkToPhoneNumber(const std::string& phoneNumber, TextRange range)
{
    return addLink(LinkKind::phoneNumber, phoneNumber, range);
}

void AttributedLabel::refresh()
{
    if (!baseText_) {
        // The call must name Label: this class's own setAttributedText calls refresh() and would
        // recurse without end.
        Label::setAttributedText(std::nullopt);
        return;
    }
    AttributedString shown = *baseText_;
    for (size_t i = 0; i < links_.size(); ++i)
        shown.addAttributes(activeLink_ == i ? activeLinkAttributes_ : linkAttributes_, links_[i].range);
    Label::setAttributedText(shown);
}

std::optional<LabelLink> AttributedLabel::linkAtPoint(Point point) const
{
    if (links_.empty())
        return std::nullopt;
    // The hit test works in the text area's coordinates: with the area at (0, 10), a touch at (5,
    // 14) becomes (5, 4).
    Rect area = textRectForBounds(bounds(), numberOfLines());
    auto index = effectiveText().characterIndexAt({point.x - area.origin.x, point.y - area.origin.y}, area.size.width,
                                                  numberOfLines());
    if (!index)
        return std::nullopt;
    // Later links lie over earlier ones.
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
        if (*index >= it->range.location && *index < it->range.end())
            return *it;
    return std::nullopt;
}

void AttributedLabel::fire(const LabelLink& link)
{
    // A handler may release the last owner of the label; this keeps it alive until onLinkTapped
    // has been read and run.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) {
        if (link.kind == LinkKind::url)
            d->didSelectLinkWithURL(*this, link.value);
        else
            d->didSelectLinkWithPhoneNumber(*this, link.value);
    }
    if (onLinkTapped)
        onLinkTapped(link);
}

bool AttributedLabel::tapAtPoint(Point point)
{
    auto link = linkAtPoint(point);
    if (!link)
        return false;
    fire(*link);
    return true;
}

void AttributedLabel::touchesBegan(const TouchSet& touches, const Event* event)
{
    // linkAtPoint answers a copy, so the index is found again by comparing range and value.
    activeLink_.reset();
    if (!touches.empty())
        if (auto link = linkAtPoint(touches.front()->locationInView(this)))
            for (size_t i = 0; i < links_.size(); ++i)
                if (links_[i].range == link->range && links_[i].value == link->value)
                    activeLink_ = i;
    if (!activeLink_) {
        Label::touchesBegan(touches, event);
        return;
    }
    refresh();
}

void AttributedLabel::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (!activeLink_) {
        Label::touchesEnded(touches, event);
        return;
    }
    // Copied, because the handler may set a new text, which empties links_ while the value is
    // still in use.
    LabelLink pressed = links_[*activeLink_];
    activeLink_.reset();
    refresh();
    if (!touches.empty()) {
        auto link = linkAtPoint(touches.front()->locationInView(this));
        if (link && link->range == pressed.range)
            fire(pressed);
    }
}

void AttributedLabel::touchesCancelled(const TouchSet& touches, const Event* event)
{
    // A cancelled press loses its active look and fires nothing.
    if (activeLink_) {
        activeLink_.reset();
        refresh();
    }
    Label::touchesCancelled(touches, event);
}

} // namespace kit
