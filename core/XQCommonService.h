#pragma once

#include <functional>
#include <memory>

namespace kit {
class View;
}
struct ATTrendModel;
struct ATPostsModel;

// Sends the like or unlike of a trend or a post that matches the model's current state (the screen
// has already flipped it), and shows a refusal's message as a toast. It never changes the model.
class XQCommonService final {
public:
    static XQCommonService& sharedInstance();

    void fav(const ATTrendModel& trend, std::shared_ptr<kit::View> view);
    // The same, then `answered` with true when the server accepted the change and false when it
    // refused it or the request failed: an optimistic screen rolls its change back on false.
    void fav(const ATTrendModel& trend, std::shared_ptr<kit::View> view, std::function<void(bool accepted)> answered);
    void favPosts(const ATPostsModel& post, std::shared_ptr<kit::View> view);
    // The same for a post, then `answered` as above.
    void favPosts(const ATPostsModel& post, std::shared_ptr<kit::View> view,
                  std::function<void(bool accepted)> answered);

private:
    XQCommonService() = default;
};
