#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Label.h"

namespace kit {

class AttributedLabel;

// The kinds of link an attributed label holds.
enum class LinkKind { url, phoneNumber };

struct LabelLink {
    LinkKind kind = LinkKind::url;
    std::string value; // the address or the number
    TextRange range;   // UTF-16 units of the label's text
};

// Told when the reader taps a link; every operation is optional.
class AttributedLabelDelegate {
public:
    virtual ~AttributedLabelDelegate() = default;
    virtual void didSelectLinkWithURL(AttributedLabel& label, const std::string& url)
    {
        (void)label;
        (void)url;
    }
    virtual void didSelectLinkWithPhoneNumber(AttributedLabel& label, const std::string& phoneNumber)
    {
        (void)label;
        (void)phoneNumber;
    }
};

// A label whose text carries tappable links (web addresses and phone numbers over ranges of the
// text), drawn with the link attributes, and the active-link attributes while pressed. Lines and
// truncation are the label's.
class AttributedLabel : public Label {
public:
    static std::shared_ptr<AttributedLabel> create(const Rect& frame = {});

    // Replaces the text; the links go with the old text.
    void setText(std::string text);
    void setAttributedText(std::optional<AttributedString> text);

    const TextAttributes& linkAttributes() const { return linkAttributes_; }
    void setLinkAttributes(TextAttributes attributes);
    const TextAttributes& activeLinkAttributes() const { return activeLinkAttributes_; }
    void setActiveLinkAttributes(TextAttributes attributes);

    // Ranges outside the text are refused (nothing is added); answers whether the link was added.
    bool addLinkToURL(const std::string& url, TextRange range);
    bool addLinkToPhoneNumber(const std::string& phoneNumber, TextRange range);
    const std::vector<LabelLink>& links() const { return links_; }
    // The link under `point` (in the label's coordinates), if any.
    std::optional<LabelLink> linkAtPoint(Point point) const;

    std::weak_ptr<AttributedLabelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AttributedLabelDelegate> delegate) { delegate_ = std::move(delegate); }
    // Slot: any link tapped, with its kind and value (after the delegate).
    std::function<void(const LabelLink& link)> onLinkTapped;

    // Taps the link at `point` as a finger does; answers whether a link was there.
    bool tapAtPoint(Point point);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    friend class Creation;
    explicit AttributedLabel(const Rect& frame = {});

private:
    bool addLink(LinkKind kind, const std::string& value, TextRange range);
    void refresh();
    void fire(const LabelLink& link);

    std::optional<AttributedString> baseText_;
    std::vector<LabelLink> links_;
    TextAttributes linkAttributes_;
    TextAttributes activeLinkAttributes_;
    std::optional<size_t> activeLink_;
    std::weak_ptr<AttributedLabelDelegate> delegate_;
};

} // namespace kit
