/*
 * Joins a lead, the mentioned members and a body into one styled text, recording each mention's
 * range and user id so that applyTo can turn them into links.
 */
#include "View/Base/XQMentionText.h"

#include "kit/ui/AttributedLabel.h"
#include "core/XQTheme.h"

XQMentionText XQMentionText::make(const kit::AttributedString& lead, const std::vector<ATUsersModel>& members,
                                  const std::string& body, const kit::Font& font, const kit::Color& standColor)
{
    XQMentionText out;
    kit::TextAttributes plain;
    plain.foregroundColor = standColor;
    out.text = lead;
    kit::TextAttributes linkStyle;
    linkStyle.foregroundColor = XQTheme::linkText;
    for (const auto& member : members) {
        // Measured around the append, so the range takes in "@" but not the space after: with no
        // lead, "Ann" and "Bo" get {0, 4} and {5, 3}.
        size_t start = out.text.length();
        out.text.append(kit::AttributedString("@" + member.userName, linkStyle));
        out.links.push_back({{start, out.text.length() - start}, member.userId});
        out.text.append(kit::AttributedString(" ", linkStyle));
    }
    out.text.append(kit::AttributedString(body, plain));
    // Runs of the lead without a colour take the standard one; the font is the same everywhere.
    for (const auto& run : lead.runs()) {
        // The lead sits at offset 0, so its run ranges also hold in the joined text.
        if (!run.attributes.foregroundColor)
            out.text.addAttributes(plain, run.range);
    }
    kit::TextAttributes sized;
    sized.font = font;
    out.text.addAttributes(sized);
    return out;
}

void XQMentionText::applyTo(kit::AttributedLabel& label) const
{
    kit::TextAttributes linkAttributes;
    linkAttributes.foregroundColor = XQTheme::linkText;
    label.setLinkAttributes(linkAttributes);
    label.setAttributedText(text);
    // Ranges index into the text, so it is set first.
    for (const auto& link : links)
        label.addLinkToPhoneNumber(std::to_string(link.userId), link.range);
}
