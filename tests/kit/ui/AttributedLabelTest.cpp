/*
 * Checks that a tap on a link inside styled text reaches both listeners, the delegate and the
 * onLinkTapped callback, with the right kind and value. No link position is hard-coded: the test
 * sweeps across the label, asks which link lies at each point, then taps the points it found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/AttributedLabel.h"

namespace kit {
namespace {

class LinkDelegate : public AttributedLabelDelegate {
public:
    std::vector<std::string> seen;
    void didSelectLinkWithURL(AttributedLabel&, const std::string& url) override { seen.push_back("url " + url); }
    void didSelectLinkWithPhoneNumber(AttributedLabel&, const std::string& number) override
    {
        seen.push_back("phone " + number);
    }
};

TEST(AttributedLabelTest, TapReportsTheLinkKindAndValue)
{
    auto label = AttributedLabel::create({0, 0, 300, 40});
    label->setFont(Font::systemFont(16));
    label->setText("@小明 看 http://a.cn 吧");
    TextAttributes linkStyle;
    linkStyle.foregroundColor = Color::fromRGB255(13, 141, 141);
    label->setLinkAttributes(linkStyle);
    ASSERT_TRUE(label->addLinkToPhoneNumber("12", {0, 3}));
    ASSERT_TRUE(label->addLinkToURL("http://a.cn", {6, 11}));
    // The text is 19 characters but 27 UTF-8 bytes, so refusing {20, 5} also shows that ranges do
    // not count bytes.
    EXPECT_FALSE(label->addLinkToURL("x", {20, 5})) << "a range past the text is refused";

    auto delegate = std::make_shared<LinkDelegate>();
    label->setDelegate(delegate);
    std::vector<LinkKind> kinds;
    label->onLinkTapped = [&](const LabelLink& link) { kinds.push_back(link.kind); };

    // The label centres its single line vertically; probe along the middle of it.
    double y = 20;
    std::optional<double> mentionX, urlX, plainX;
    for (double x = 1; x < 300; x += 2) {
        auto link = label->linkAtPoint({x, y});
        if (link && link->kind == LinkKind::phoneNumber && !mentionX)
            mentionX = x;
        if (link && link->kind == LinkKind::url && !urlX)
            urlX = x;
        // Plain text counts only after the mention and before the address, so the point falls
        // between the two links and not in the margin left of the text.
        if (!link && mentionX && !urlX && !plainX)
            plainX = x;
    }
    ASSERT_TRUE(mentionX && urlX && plainX);
    EXPECT_TRUE(label->tapAtPoint({*mentionX, y}));
    EXPECT_FALSE(label->tapAtPoint({*plainX, y}));
    EXPECT_TRUE(label->tapAtPoint({*urlX, y}));
    EXPECT_EQ(delegate->seen, (std::vector<std::string>{"phone 12", "url http://a.cn"}));
    EXPECT_EQ(kinds, (std::vector<LinkKind>{LinkKind::phoneNumber, LinkKind::url}));

    // Character 1 lies inside the mention, so it carries the colour given to setLinkAttributes.
    auto colour = label->attributedText()->attributesAt(1).foregroundColor;
    ASSERT_TRUE(colour);
    EXPECT_EQ(*colour, Color::fromRGB255(13, 141, 141));

    label->setText("new text");
    EXPECT_TRUE(label->links().empty());
}

} // namespace
} // namespace kit
