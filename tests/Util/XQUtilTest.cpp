/*
 * Checks the stateless helpers for sizes, stretch insets, reply text and video previews with plain
 * tests, and the helpers that depend on the logged-in user with a fixture. The fixture tests call
 * login first, because upload names start with the current user's id and saveUserInfo is judged
 * against the user already stored. The preview test writes its own small video and removes it at
 * the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"
#include "tests/support/Patterns.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"

#include "Util/VexorConstants.h"
#include "Util/XQUtil.h"
#include "UtilFixture.h"

namespace {

// Sets the name only; a test that depends on the id has to set it itself.
ATUsersModel member(const std::string& name)
{
    ATUsersModel user;
    user.userName = name;
    return user;
}

// The longer side becomes 200 and the other follows in proportion: 1080 x 1920 gives 1080 * 200 /
// 1920 = 112.5 by 200. Smaller sizes are scaled up too, and a zero side gives the full square
// instead of a division by zero.
TEST(XQUtil, ScaleSizeFitsTheLongerSide)
{
    struct Case {
        kit::Size in;
        kit::Size out;
    } cases[] = {
        {{1080, 1920}, {112.5, 200}}, {{1920, 1080}, {200, 112.5}}, {{500, 500}, {200, 200}},
        {{0, 300}, {200, 200}},       {{300, 0}, {200, 200}},       {{50, 100}, {100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width) + "x" + std::to_string(c.in.height));
        kit::Size out = XQUtil::scaleSize(c.in, 200);
        EXPECT_DOUBLE_EQ(out.width, c.out.width);
        EXPECT_DOUBLE_EQ(out.height, c.out.height);
    }
}

TEST(XQUtil, StretchInsetsMeetAtTheFractions)
{
    // The fractions mark the stretch point: 40 * 0.5 leaves 20 on the left and 20 on the right, 30
    // * 0.8 leaves 24 above and 6 below.
    kit::EdgeInsets insets = XQUtil::resizableInsets({40, 30}, 0.5, 0.8);
    EXPECT_DOUBLE_EQ(insets.top, 24);
    EXPECT_DOUBLE_EQ(insets.left, 20);
    EXPECT_DOUBLE_EQ(insets.bottom, 6);
    EXPECT_DOUBLE_EQ(insets.right, 20);
    EXPECT_FALSE(XQUtil::resizableImage("no_such_picture_here", 0.5, 0.5));
}

TEST(XQUtil, ReplyContent)
{
    auto text = XQUtil::genReplyContent("Ann", "nice", std::vector<ATUsersModel>{member("Bob"), member("Cy")});
    EXPECT_EQ(text.string(), "Ann：@Bob @Cy nice");
    // With empty text, a missing member list gives the picture mark, while a list that is present
    // but empty gives only the name and colon.
    EXPECT_EQ(XQUtil::genReplyContent("Ann", "", std::nullopt).string(), "Ann：[图]");
    EXPECT_EQ(XQUtil::genReplyContent("Ann", "", std::vector<ATUsersModel>{}).string(), "Ann：");
    // One look over the whole text: 13-point system font, standard grey, kerning 0.3.
    for (const auto& run : text.runs()) {
        ASSERT_TRUE(run.attributes.font);
        EXPECT_EQ(run.attributes.font->pointSize(), 13);
        EXPECT_EQ(run.attributes.foregroundColor, kit::Color::grayColor());
        EXPECT_EQ(run.attributes.kern, 0.3);
    }
}

TEST(XQUtil, VideoPreviewIsTheFirstFrameOrNothing)
{
    // A 16 x 8 two-frame YUV4MPEG video: a bright first frame, a dark second one.
    const std::string path = kit::files::join(kit::files::temporaryFolder(), "xqutil-first-frame.y4m");
    {
        // The inner block closes the stream, so the whole file is flushed before the preview reads
        // it. Each frame is 16 * 8 = 128 luma bytes, then two 8 x 4 chroma planes, 64 bytes of
        // neutral 128, which makes it plain grey.
        std::ofstream out(path, std::ios::binary);
        out << "YUV4MPEG2 W16 H8 F25:1 Ip A1:1 C420jpeg\n";
        for (unsigned char luma : {230, 20})
            out << "FRAME\n" << std::string(128, char(luma)) << std::string(64, char(128));
    }
    auto frame = XQUtil::videoPreviewImage(path);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 16);
    EXPECT_EQ(frame->pixelHeight(), 8);
    // Luma 230 is about 0.9 of full brightness and 20 under 0.1, so this threshold tells the first
    // frame from the second.
    EXPECT_GT(frame->pixelColor(8, 4).red, 0.8);

    const std::string notVideo = kit::files::join(kit::files::temporaryFolder(), "xqutil-not-a-video.mp4");
    std::ofstream(notVideo) << "hello";
    for (const std::string& url : {notVideo, path + ".missing", std::string()})
        EXPECT_FALSE(XQUtil::videoPreviewImage(url)) << url;
    kit::files::remove(path);
    kit::files::remove(notVideo);
}

class XQUtilUploadName : public UtilTest {};

TEST_F(XQUtilUploadName, UserLengthUniqueIdAndPixelSize)
{
    login(1234);
    struct Case {
        kit::Size points;
        double scale;
        const char* suffix;
    } cases[] = {
        {{375, 667}, 2, "w750h1334.png"},
        // Pictures hold whole pixels: 301 pixels at 3x are 100.33 points, which give 301 again.
        {{301 / 3.0, 301 / 3.0}, 3, "w301h301.png"},
        {{375.5, 10}, 2, "w751h20.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        auto image = kit::Image::withColor(kit::Color::whiteColor(), c.points, c.scale);
        std::string name = XQUtil::imageUploadFileName(*image, 56789);
        // User id 1234 and the argument 56789 stand side by side without a separator, followed by
        // 32 upper-case hex digits and the size in pixels, for example 375 * 2 = 750 wide.
        EXPECT_TRUE(kiv_test::matchesPattern(name, "123456789[0-9A-F]{32}" + std::string(c.suffix))) << name;
    }
}

TEST_F(XQUtilUploadName, SaveUserInfoKeepsOnlyRealMembers)
{
    login(1234);
    ATUsersModel nobody = member("无名");
    // An id of 0 marks a user who is no real member, so saving it must leave the stored user
    // untouched, name included.
    nobody.userId = 0;
    saveUserInfo(nobody);
    EXPECT_EQ(currentUserInfo().userId, 1234);
    EXPECT_EQ(currentUserInfo().userName, "测试鞋友");

    ATUsersModel renamed = member("新名字");
    renamed.userId = 1234;
    saveUserInfo(renamed);
    EXPECT_EQ(currentUserInfo().userName, "新名字");
    ASSERT_TRUE(currentLoginUser());
    // The login record holds the id as text, while the user info holds it as a number.
    EXPECT_EQ(currentLoginUser()->userId, "1234");
    EXPECT_TRUE(isLogin());
}

} // namespace
