#pragma once

#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"
#include "kit/graphics/AttributedString.h"
#include "core/XQTheme.h"

namespace kit {
class AttributedLabel;
}

// The text of a trend or a reply that opens with its mentioned members: "@name " for each member in
// list order, in the link colour, then the body. Names are taken as plain text (a name never turns
// into markup), and each member's link covers that member's own "@name" span, so a member named
// twice, or a name that also stands in the body, links to the right member.
struct XQMentionText {
    struct Link {
        kit::TextRange range;
        int32_t userId = 0;
    };

    kit::AttributedString text;
    std::vector<Link> links;

    // `lead` (may be empty) stands before the mentions; `body` after them. Every run gets `font`;
    // runs without a colour of their own get `standColor`.
    static XQMentionText make(const kit::AttributedString& lead, const std::vector<ATUsersModel>& members,
                              const std::string& body, const kit::Font& font, const kit::Color& standColor);

    // Shows the text on the label with a phone-number link per member (the value is the member's id).
    void applyTo(kit::AttributedLabel& label) const;
};

// The link colour of mentions: the theme's link text.
inline constexpr kit::Color kMentionLinkColor = XQTheme::linkText;
