/*
 * Holds the configuration the server returns as the data of the init result: page addresses,
 * version values, switches and lists of smaller models. A single walk pairs each member with its
 * JSON key in a fixed order and hands nested models and lists to the visitor whole.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/client/ATNewsTitleModel.h"
#include "api/client/ATPayConfigModel.h"
#include "api/users/ATAccuseModel.h"
#include "api/users/ATUsersModel.h"

// The configuration document of /client/init.
struct ATInitModel {
    // The name the class registry knows this type by; archived records hold such names, so a
    // changed name would no longer match older records.
    static constexpr const char* className = "ATInitModel";

    std::string serverUrl;
    std::vector<ATNewsTitleModel> newsTitle;
    std::string newsTemplateUrl;
    std::string newsReplyUrl;
    std::string userMobileHelpUrl;
    std::string helpUrl;
    std::string buildUrl;
    std::string privacyUrl;
    std::string identifyTemplateUrl;
    std::string identifyNoviceMustSeeUrl;
    std::string identifyCheatsUrl;
    int32_t appStoreVerify = 0;
    // For example, 202403 stands for March 2024.
    int32_t sellStartTime = 0; // YYYYMM, 0 when not given
    int32_t sellEndTime = 0;
    std::string selldetailUrl;
    std::string sellReplyUrl;
    std::string iosVersion;
    std::string androidVersion;
    int32_t androidVersionCode = 0;
    std::string invitateCodeUrl;
    std::string goodsDetailUrl;
    std::string postsHeaderUrl;
    std::vector<ATAccuseModel> accuse;
    std::string bootAnimation;
    int32_t mainType = 0;
    int32_t needForceUpdate = 0;
    std::string forceUpdateDesc;
    std::vector<ATPayConfigModel> pay;
    // Held by value, so there is an instance here at all times and a null check cannot tell
    // whether the answer had one.
    ATUsersModel customerUserInfo;
    int32_t isGuestFormat = 0;

    // Each string is the JSON key, spelled exactly as its member, odd forms such as selldetailUrl
    // and invitateCodeUrl included. A new member needs its own line here, or visitors will not see
    // it.
    template <class Visitor> void fields(Visitor& v)
    {
        v("serverUrl", serverUrl);
        v("newsTitle", newsTitle);
        v("newsTemplateUrl", newsTemplateUrl);
        v("newsReplyUrl", newsReplyUrl);
        v("userMobileHelpUrl", userMobileHelpUrl);
        v("helpUrl", helpUrl);
        v("buildUrl", buildUrl);
        v("privacyUrl", privacyUrl);
        v("identifyTemplateUrl", identifyTemplateUrl);
        v("identifyNoviceMustSeeUrl", identifyNoviceMustSeeUrl);
        v("identifyCheatsUrl", identifyCheatsUrl);
        v("appStoreVerify", appStoreVerify);
        v("sellStartTime", sellStartTime);
        v("sellEndTime", sellEndTime);
        v("selldetailUrl", selldetailUrl);
        v("sellReplyUrl", sellReplyUrl);
        v("iosVersion", iosVersion);
        v("androidVersion", androidVersion);
        v("androidVersionCode", androidVersionCode);
        v("invitateCodeUrl", invitateCodeUrl);
        v("goodsDetailUrl", goodsDetailUrl);
        v("postsHeaderUrl", postsHeaderUrl);
        v("accuse", accuse);
        v("bootAnimation", bootAnimation);
        v("mainType", mainType);
        v("needForceUpdate", needForceUpdate);
        v("forceUpdateDesc", forceUpdateDesc);
        v("pay", pay);
        v("customerUserInfo", customerUserInfo);
        v("isGuestFormat", isGuestFormat);
    }
};
