#pragma once

#include <memory>
#include <string>

#include "api/room/ATSolveModel.h"
#include "core/Vantle.h"
#include "kit/ui/WebView.h"
#include "ui/XQViewController.h"

class XQNavItemTool;

// "报告详情": one consulting report as the server's web page ("/room/solveShare?template=1"), with
// "分享" (a share of type 12) in the bar. The page may ask, through the screen's own bridge and from
// its top frame only, to show one picture ("showContentImages", an http(s) "url") or a member's page
// ("gotoUserInfo", "userId"); each event is answered once the screen has acted on it. A tapped
// link opens in the in-app browser (http(s) only) and never loads in this view, which carries
// the bridge; no page of another origin replaces the report.
class XQLiveReportDetailViewController final : public XQViewController, public kit::WebViewDelegate {
public:
    static std::shared_ptr<XQLiveReportDetailViewController> initWithSolve(const ATSolveModel& solve);

    // The page's address for a report.
    static std::string reportPageUrl(int64_t solveId);

    std::shared_ptr<kit::WebView> webView();
    const ATSolveModel& solveModel() const { return solveModel_; }
    void setSolveModel(ATSolveModel solve) { solveModel_ = std::move(solve); }
    Vantle& vantle() { return *vantle_; }
    const std::string& pageUrl() const { return pageUrl_; }
    const std::shared_ptr<XQNavItemTool>& navTool() const { return navTool_; }

    void shareTaped();

    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;

protected:
    friend class kit::Creation;
    explicit XQLiveReportDetailViewController(ATSolveModel solve);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupPageEvents();
    bool showContentImages(const kit::Json& payload);
    bool gotoUserInfo(const kit::Json& payload);

    std::shared_ptr<kit::WebView> webView_;
    ATSolveModel solveModel_;
    std::unique_ptr<Vantle> vantle_;
    std::string pageUrl_;
    std::shared_ptr<XQNavItemTool> navTool_;
};
