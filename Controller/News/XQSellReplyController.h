#pragma once

#include <cstdint>
#include <memory>

#include "Controller/News/XQNewsWebPageController.h"

// "评论": the replies of one release, drawn by the configuration's release reply template and fed
// each page of /sell/reply. Replies are liked and answered here; none is deleted.
class XQSellReplyController final : public XQNewsWebPageController {
public:
    static std::shared_ptr<XQSellReplyController> initWithSellId(int32_t sellId);

    int32_t sellId() const { return sellId_; }

    std::string templateUrl() const override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void tapBackButton() override;
    void replyFinished(const std::optional<kit::Json>& data) override;

protected:
    friend class kit::Creation;
    explicit XQSellReplyController(int32_t sellId) : sellId_(sellId) { setAsksOnePageAtATime(true); }
    std::shared_ptr<KQPostReplyViewController> makeReplyController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void registerPageHandlers();

    int32_t sellId_ = 0;
    bool handlersRegistered_ = false;
};
