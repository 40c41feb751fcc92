#pragma once
// The fixture of the topic headers' tests: what a topic share bar's four buttons send through the
// program's share service to the social SDKs' outboxes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/services/QQSDK.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"
#include "kit/ui/Button.h"

namespace topic_share_test {

class TopicShareTest : public forum_test::ForumTest {
protected:
    // The share bar's buttons left to right: WeChat friends, Moments, Weibo, QQ.
    using ShareBar = std::array<std::shared_ptr<kit::Button>, 4>;

    // Taps each button once, the program's share service installed: each tap adds one request to its
    // SDK's outbox, for the right target, carrying the topic's id in its address or text; WeChat's and
    // Weibo's carry the topic's cover, which the caller made a red picture (the app's logo is not red).
    void expectShareBarReachesOutboxes(const ShareBar& bar, const std::string& forumId)
    {
        struct Sent {
            kit::SocialSDK* sdk;
            const char* target;
            const char* picture; // the record's picture that carries the cover; nullptr: none
        };
        auto& wechat = kit::WeChatSDK::shared();
        auto& weibo = kit::WeiboSDK::shared();
        auto& qq = kit::QQSDK::shared();
        const std::vector<std::pair<std::shared_ptr<kit::Button>, Sent>> taps = {
            {bar[0], {&wechat, "session", "thumb"}},
            {bar[1], {&wechat, "timeline", "thumb"}},
            {bar[2], {&weibo, "weibo", "image"}},
            {bar[3], {&qq, "qq", nullptr}}, // a topic's QQ card carries no picture
        };
        for (const auto& [button, expected] : taps) {
            SCOPED_TRACE(expected.target);
            ASSERT_TRUE(button);
            const size_t before = expected.sdk->outbox().requests().size();
            button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
            ASSERT_TRUE(waitFor([&, sdk = expected.sdk] { return sdk->outbox().requests().size() == before + 1; }));
            settle();
            const kit::Json sent = expected.sdk->outbox().requests().back();
            EXPECT_EQ(sent.value("target", ""), expected.target);
            const std::string text = sent.value("url", "") + " " + sent.value("text", "");
            EXPECT_NE(text.find(forumId), std::string::npos) << sent.dump();
            if (!expected.picture) {
                EXPECT_TRUE(sent["thumb"].is_null() && sent["image"].is_null()) << sent.dump();
                continue;
            }
            // The picture is the red cover, not the app's logo.
            const kit::Json& picture = sent[expected.picture];
            ASSERT_TRUE(picture.is_object()) << sent.dump();
            auto bytes = kit::files::read(
                kit::files::join(expected.sdk->outbox().picturesFolder(), picture.value("file", "")));
            ASSERT_TRUE(bytes);
            auto decoded = kit::Image::decode(*bytes);
            ASSERT_TRUE(decoded);
            const uint32_t centre = decoded->pixels()[static_cast<size_t>(decoded->pixelHeight() / 2) *
                                                          static_cast<size_t>(decoded->pixelWidth()) +
                                                      static_cast<size_t>(decoded->pixelWidth() / 2)];
            EXPECT_GT((centre >> 16) & 0xff, 190u);
            EXPECT_LT((centre >> 8) & 0xff, 70u);
            EXPECT_LT(centre & 0xff, 70u);
        }
    }
};

} // namespace topic_share_test
