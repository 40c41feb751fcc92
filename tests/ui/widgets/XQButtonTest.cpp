/*
 * Builds XQButton and XQTopicButton objects through their factory functions and reads back
 * colours, borders, insets and corner marks. A background colour is read as a pixel of the image
 * set for a control state, so the tests go from state to image to colour. Topic chips are driven
 * through topicButtonTap, whose argument decides how much of the look follows the selection. The
 * tests share just the theme colour and the pixel helper, and each makes its own buttons. A window
 * is made where a laid-out frame or a picture is needed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "kit/ui/ImageView.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "ui/XQButton.h"
#include "ui/XQTopicButton.h"

namespace {

// Spelled out in numbers instead of being read from the widgets, so a changed theme there fails
// here.
const kit::Color kTheme = kit::Color::fromRGB255(1, 194, 195);

// The colour of a 1 x 1 background image.
kit::Color colourOf(const std::shared_ptr<kit::Image>& image)
{
    // A missing image gives a default colour, so the caller's comparison is still made without
    // touching a null pointer.
    if (!image)
        return kit::Color();
    // One pixel stands for the whole image; a larger or patterned image would be judged by this
    // corner alone.
    return image->pixelColor(0, 0);
}

using ButtonTest = kit::testing::VirtualClockTest;

TEST_F(ButtonTest, FilledStyleKeepsTheThemeWhenPressedAndGreysWhenDisabled)
{
    auto button = XQButton::makeWithStyle(XQButtonStyle::filled);
    button->setTitle("登录", kit::ControlState::normal);
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_DOUBLE_EQ(button->layer().cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(button->titleLabel()->font().pointSize(), 16);
    EXPECT_EQ(colourOf(button->backgroundImageForState(kit::ControlState::normal)), kTheme);
    EXPECT_EQ(colourOf(button->backgroundImageForState(kit::ControlState::highlighted)), kTheme);
    EXPECT_EQ(colourOf(button->backgroundImageForState(kit::ControlState::disabled)),
              kit::Color::fromRGB255(235, 235, 240));
    EXPECT_DOUBLE_EQ(button->layer().borderWidth(), 0);

    button->setEnabled(false);
    // Looking up by the button's own state checks two things at once: that setEnabled changed the
    // state, and that this state leads to the grey image.
    EXPECT_EQ(colourOf(button->backgroundImageForState(button->state())), kit::Color::fromRGB255(235, 235, 240));
    // Enabled again before the highlight, so that the state looked up next is not still the
    // disabled one.
    button->setEnabled(true);
    button->setHighlighted(true);
    EXPECT_EQ(colourOf(button->backgroundImageForState(button->state())), kTheme);
}

TEST_F(ButtonTest, OutlinedStyleKeepsItsBorderWhilePressed)
{
    // Both styles share the expectations on title, width and background, and differ in the border
    // after a press.
    for (int32_t style : {1, 7}) {
        auto button = XQButton::makeWithStyle(static_cast<XQButtonStyle>(style));
        EXPECT_EQ(button->style(), static_cast<XQButtonStyle>(style));
        EXPECT_EQ(button->titleColorForState(kit::ControlState::normal), kTheme);
        EXPECT_EQ(button->titleColorForState(kit::ControlState::highlighted), kTheme);
        EXPECT_DOUBLE_EQ(button->layer().borderWidth(), 0.5);
        EXPECT_EQ(button->backgroundImageForState(kit::ControlState::normal), nullptr);
        // Black serves as a marker: if pressing writes the border colour the marker is replaced,
        // otherwise it survives.
        button->layer().setBorderColor(kit::Color::blackColor());
        button->setHighlighted(true);
        // Only style 1 puts its theme border back when pressed.
        EXPECT_EQ(button->layer().borderColor(), style == 1 ? kTheme : kit::Color::blackColor());
    }
}

TEST_F(ButtonTest, TopicChipColoursFromHexText)
{
    struct Case {
        const char* text;
        kit::Color expected;
    };
    // Six hex digits in either case are accepted, with one optional # and white space around them:
    // FF4455 gives 255, 4 * 16 + 4 = 68 and 5 * 16 + 5 = 85. Five digits, a letter beyond F, a
    // second # or a 0x prefix all fall back to white.
    for (Case c :
         {Case{"FF4455", kit::Color::fromRGB255(255, 68, 85)}, Case{"#ff4455", kit::Color::fromRGB255(255, 68, 85)},
          Case{"  #Ff4455\n", kit::Color::fromRGB255(255, 68, 85)}, Case{"#12345", kit::Color::whiteColor()},
          Case{"GG4455", kit::Color::whiteColor()}, Case{"##FF4455", kit::Color::whiteColor()},
          Case{"0xFF4455", kit::Color::whiteColor()}, Case{"", kit::Color::whiteColor()}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XQTopicButton::colorWithHexString(c.text), c.expected);
        auto chip = XQTopicButton::makeWithString("球鞋", std::string(c.text));
        // The empty text still goes through the factory above, but what colours its chip takes is
        // not checked.
        if (*c.text) {
            EXPECT_EQ(chip->layer().borderColor(), c.expected);
            EXPECT_EQ(chip->titleColorForState(kit::ControlState::normal), c.expected);
        }
    }
}

TEST_F(ButtonTest, TopicTextChipTogglesCornerAndBorder)
{
    auto chip = XQTopicButton::makeWithString("球鞋", std::nullopt);
    EXPECT_EQ(chip->titleForState(kit::ControlState::normal), "球鞋");
    EXPECT_DOUBLE_EQ(chip->titleLabel()->font().pointSize(), 11);
    EXPECT_DOUBLE_EQ(chip->layer().borderWidth(), 1);
    EXPECT_DOUBLE_EQ(chip->layer().cornerRadius(), 1.5);
    EXPECT_EQ(chip->titleEdgeInsets(), (kit::EdgeInsets{0, 10, 0, 10}));
    // The border starts in a lighter grey than the title. The two are told apart here because
    // deselecting does not bring this first grey back.
    EXPECT_EQ(chip->layer().borderColor(), kit::Color::fromRGB255(170, 170, 187));
    EXPECT_EQ(chip->titleColorForState(kit::ControlState::normal), kit::Color::fromRGB255(153, 153, 174));
    EXPECT_EQ(chip->titleColorForState(kit::ControlState::selected), kTheme);
    EXPECT_TRUE(chip->corner()->isHidden());

    // A tap without a text flips the selection and updates the mark and the border with it; the
    // empty string below counts as no text too.
    chip->topicButtonTap(std::nullopt);
    EXPECT_TRUE(chip->isSelected());
    EXPECT_FALSE(chip->corner()->isHidden());
    EXPECT_EQ(chip->layer().borderColor(), kTheme);
    chip->topicButtonTap(std::string());
    EXPECT_FALSE(chip->isSelected());
    EXPECT_TRUE(chip->corner()->isHidden());
    // Back from selected, the border takes the title's grey (153, 153, 174), not the (170, 170,
    // 187) it was made with.
    EXPECT_EQ(chip->layer().borderColor(), kit::Color::fromRGB255(153, 153, 174));

    // A non-empty text only flips the state.
    chip->topicButtonTap(std::string("x"));
    EXPECT_TRUE(chip->isSelected());
    // The chip is now selected with its mark still hidden, so the mark cannot be taken as a sign
    // of the selection.
    EXPECT_TRUE(chip->corner()->isHidden());
    EXPECT_EQ(chip->layer().borderColor(), kit::Color::fromRGB255(153, 153, 174));

    auto coloured = XQTopicButton::makeWithString("潮流", std::string("#FF4455"));
    // Two taps select and deselect; the border must then return to the chip's own colour instead
    // of the grey.
    coloured->topicButtonTap(std::nullopt);
    coloured->topicButtonTap(std::nullopt);
    EXPECT_EQ(coloured->layer().borderColor(), kit::Color::fromRGB255(255, 68, 85));

    // The corner mark sits in the lower right corner, 10 points square.
    auto window = kit::Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    chip->setFrame({20, 20, 80, 24});
    window->addSubview(chip);
    window->layoutIfNeeded();
    // The frame is in the chip's coordinates: 80 - 10 = 70 and 24 - 10 = 14, whatever the chip's
    // origin. The mark is laid out here although it is still hidden.
    EXPECT_EQ(chip->corner()->frame(), (kit::Rect{70, 14, 10, 10}));
}

TEST_F(ButtonTest, TopicImageChipHasNoBorderToShow)
{
    auto chip = XQTopicButton::makeWithNormalImageURL("", "");
    EXPECT_DOUBLE_EQ(chip->layer().borderWidth(), 0);
    EXPECT_DOUBLE_EQ(chip->titleLabel()->font().pointSize(), 10);
    EXPECT_FALSE(chip->color().has_value());
    // Taps still show and hide the mark, while the border width stays 0 throughout.
    chip->topicButtonTap(std::nullopt);
    EXPECT_FALSE(chip->corner()->isHidden());
    chip->topicButtonTap(std::nullopt);
    EXPECT_TRUE(chip->corner()->isHidden());
    EXPECT_DOUBLE_EQ(chip->layer().borderWidth(), 0);
}

TEST_F(ButtonTest, Screenshot)
{
    auto window = kit::Window::create({0, 0, 375, 667});
    window->setBackgroundColor(kit::Color::whiteColor());
    window->makeKeyAndVisible();
    auto filled = XQButton::makeWithStyle(XQButtonStyle::filled);
    filled->setTitle("登录", kit::ControlState::normal);
    // Margins of 20 on both sides fill the window's width: 20 + 335 + 20 = 375.
    filled->setFrame({20, 20, 335, 44});
    auto disabled = XQButton::makeWithStyle(XQButtonStyle::filled);
    disabled->setTitle("下一步", kit::ControlState::normal);
    disabled->setEnabled(false);
    disabled->setFrame({20, 80, 335, 44});
    auto outlined = XQButton::makeWithStyle(XQButtonStyle::outlined);
    outlined->setTitle("注册", kit::ControlState::normal);
    outlined->setFrame({20, 140, 335, 44});
    auto chip = XQTopicButton::makeWithString("#球鞋", std::string("FF4455"));
    chip->setFrame({20, 200, 80, 24});
    auto selected = XQTopicButton::makeWithString("#潮流", std::nullopt);
    // The selection can be made before the chip has a frame or a window.
    selected->topicButtonTap(std::nullopt);
    selected->setFrame({110, 200, 80, 24});
    // The list names its element type because it mixes pointers to two classes, from which no
    // common type could be deduced.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>>{filled, disabled, outlined, chip, selected})
        window->addSubview(view);
    window->layoutIfNeeded();
    // This checks that the picture could be made, not what it shows; the macro supplies the
    // directory.
    EXPECT_TRUE(kit::testing::screenshot(window, std::string(KIV_WIDGETS_SHOTS) + "/widgets-buttons.png"));
}

} // namespace
