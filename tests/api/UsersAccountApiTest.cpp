/*
 * Exercises login, registration, SMS codes, password and number changes, and the binding of social
 * accounts. The parameter test runs two tables in sequence, because the second needs a code that
 * the sandbox issues during the first, and it reads such codes from the sandbox store. Rows in the
 * second table build on each other, so their order matters. The AccountStateTest cases then follow
 * a session from login to its refusal after logout, and check how wrong credentials, a wrong code
 * and an unbound social account are answered.
 */
#include <string>
#include <vector>

#include "api/union/ATUnionBindFacade.h"
#include "api/union/ATUnionUnbindFacade.h"
#include "api/users/ATUsersAuthorizeFacade.h"
#include "api/users/ATUsersBindFacade.h"
#include "api/users/ATUsersChangeMobileFacade.h"
#include "api/users/ATUsersChangePasswordFacade.h"
#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"
#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"
#include "api/users/ATUsersGetUnionMobileCodeFacade.h"
#include "api/users/ATUsersLogoutFacade.h"
#include "api/users/ATUsersMobileLoginFacade.h"
#include "api/users/ATUsersMobileRegisterFacade.h"
#include "api/users/ATUsersRetrievePasswordFacade.h"
#include "api/users/ATUsersTavuLoginFacade.h"
#include "api/users/ATUsersVerifyMobileCodeFacade.h"
#include "api/users/ATUsersIsImFacade.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class UsersAccountApiTest : public CommunitySandboxTest {
protected:
    // The SMS code the sandbox issued last for the number, read from its store (the code is random
    // and never leaves the server; the sandbox only logs it).
    int32_t issuedCode(const std::string& mobile)
    {
        // Codes are kept under "smsCodes" in the "login" document, keyed by mobile number. A later
        // code for the same number replaces the earlier one in this lookup, so call this right
        // after the request whose code is wanted.
        kit::Json codes = kit::json::dictionary(sandbox().server().store().get("login"), "smsCodes");
        // EXPECT and not ASSERT, because the method returns a value and ASSERT macros return void.
        // A missing code is reported here with the number, ahead of the refusals it would cause
        // later.
        EXPECT_TRUE(codes.contains(mobile)) << "no code issued for " << mobile;
        return static_cast<int32_t>(kit::json::integer(codes, mobile.c_str()));
    }
};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer. The endpoints that check an SMS code get the one the sandbox issued.
TEST_F(UsersAccountApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Registration needs a code issued beforehand, so one is requested outside the table. The
    // table's own row for this endpoint uses a different number.
    auto sent = fetch<ATUsersGetRegisterMobileCodeResult>([](auto done) {
        ATUsersGetRegisterMobileCodeFacade().getRegisterMobileCodemobile(std::string("13600136000"), std::move(done));
    });
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200) << sent->msg;
    const int32_t registerCode = issuedCode("13600136000");
    kit::Json registerParams = kit::Json::parse(
        R"({"sex": "1", "userCode": "KIV0001", "icon": "http://127.0.0.1/storage/a.png", "password": "e10adc3949ba59abbe56e057f20f883e", "userName": "新鞋友", "mobile": "13600136000"})");
    // Added at run time since the code is random, and as a string because integers are expected in
    // that form.
    registerParams["code"] = std::to_string(registerCode);

    runTable({
        {"POST", "/users/mobileLogin",
         kit::Json::parse(R"({"password": "e10adc3949ba59abbe56e057f20f883e", "mobile": "13800138000"})"),
         [](Outcome& out) {
             ATUsersMobileLoginFacade().mobileLoginpassword(std::string("e14fcd72fc01736928c70c08a0328de5"),
                                                            std::string("13800138000"),
                                                            capture<ATUsersMobileLoginResult>(out));
         },
         200, true},
        {"POST", "/users/tavuLogin", kit::Json::parse(R"({"password": "kiv2016", "userName": "tavu_kiv"})"),
         [](Outcome& out) {
             ATUsersTavuLoginFacade().tavuLoginpassword(std::string("kiv2016"), std::string("tavu_kiv"),
                                                        capture<ATUsersTavuLoginResult>(out));
         }},
        {"POST", "/users/authorize",
         kit::Json::parse(
             R"({"expire": "0", "refreshToken": "rt-1", "type": "weixin", "accessToken": "at-1", "openId": "wx-open-10001"})"),
         [](Outcome& out) {
             ATUsersAuthorizeFacade().authorizeexpire(0, std::string("rt-1"), std::string("weixin"),
                                                      std::string("at-1"), std::string("wx-open-10001"),
                                                      capture<ATUsersAuthorizeResult>(out));
         }},
        {"POST", "/users/mobileRegister", registerParams,
         [registerCode](Outcome& out) {
             // The third argument is std::nullopt, and the expected parameters have no entry for
             // it: an absent value is left out, not sent as an empty string.
             ATUsersMobileRegisterFacade().mobileRegistersex(
                 1, registerCode, std::nullopt, std::string("KIV0001"), std::string("http://127.0.0.1/storage/a.png"),
                 std::string("e14fcd72fc01736928c70c08a0328de5"), std::string("新鞋友"), std::string("13600136000"),
                 capture<ATUsersMobileRegisterResult>(out));
         }},
        {"POST", "/users/bind",
         kit::Json::parse(R"({"code": "1234", "socialId": "qq-qq-open-new", "mobile": "13800138000"})"),
         [](Outcome& out) {
             // Uses the sample data's fixed code, and comes ahead of the two rows that ask for new
             // codes for the same number.
             ATUsersBindFacade().bindcode(1234, std::string("qq-qq-open-new"), std::string("13800138000"),
                                          capture<ATUsersBindResult>(out));
         }},
        {"POST", "/users/getRegisterMobileCode", kit::Json::parse(R"({"mobile": "13600136001"})"),
         [](Outcome& out) {
             ATUsersGetRegisterMobileCodeFacade().getRegisterMobileCodemobile(
                 std::string("13600136001"), capture<ATUsersGetRegisterMobileCodeResult>(out));
         }},
        {"POST", "/users/getRetrieveMobileCode", kit::Json::parse(R"({"mobile": "13800138000"})"),
         [](Outcome& out) {
             ATUsersGetRetrieveMobileCodeFacade().getRetrieveMobileCodemobile(
                 std::string("13800138000"), capture<ATUsersGetRetrieveMobileCodeResult>(out));
         }},
        {"POST", "/users/getUnionMobileCode",
         kit::Json::parse(R"({"socialId": "weixin-wx-1", "mobile": "13800138000"})"),
         [](Outcome& out) {
             ATUsersGetUnionMobileCodeFacade().getUnionMobileCodesocialId(
                 std::string("weixin-wx-1"), std::string("13800138000"), capture<ATUsersGetUnionMobileCodeResult>(out));
         }},
    });

    // The recovery code just sent to 13800138000 proves the number and then resets its password.
    const int32_t retrieveCode = issuedCode("13800138000");
    kit::Json verifyParams = kit::Json::parse(R"({"mobile": "13800138000"})");
    verifyParams["code"] = std::to_string(retrieveCode);
    kit::Json retrieveParams = kit::Json::parse(
        R"({"password": "e10adc3949ba59abbe56e057f20f883e", "mobile": "13800138000"})");
    retrieveParams["code"] = std::to_string(retrieveCode);

    // The code of the new number of the mobile change below, kept where the sandbox keeps issued
    // codes (the sample data's fixed code is 1234 as well).
    sandbox().server().store().update("login", [](kit::Json& d) { d["smsCodes"]["13500135000"] = 1234; });

    // The order is a chain: verify the code, reset the password with the same code, change that
    // password, then use the changed one to move to a new number. Moving a row would leave a later
    // one with a password that is not the current one. Verifying must not use up the code, because
    // the reset sends it again. Logout is last because it ends the session.
    runTable({
        {"POST", "/users/verifyMobileCode", verifyParams,
         [retrieveCode](Outcome& out) {
             ATUsersVerifyMobileCodeFacade().verifyMobileCodecode(retrieveCode, std::string("13800138000"),
                                                                  capture<ATUsersVerifyMobileCodeResult>(out));
         }},
        {"POST", "/users/retrievePassword", retrieveParams,
         [retrieveCode](Outcome& out) {
             ATUsersRetrievePasswordFacade().retrievePasswordcode(
                 retrieveCode, std::string("e14fcd72fc01736928c70c08a0328de5"), std::string("13800138000"),
                 capture<ATUsersRetrievePasswordResult>(out));
         }},
        // The logged-in member (13800138000) changes the password just reset, then moves to a new number.
        {"POST", "/users/changePassword",
         kit::Json::parse(
             R"({"confirmPassword": "c33367701511b4f6020ec61ded352059", "password": "c33367701511b4f6020ec61ded352059", "oldPassword": "e10adc3949ba59abbe56e057f20f883e"})"),
         [](Outcome& out) {
             // The new password comes first, twice, and the old one last. All three are strings,
             // so a wrong order would compile; the old value must equal the one set by the reset
             // row.
             ATUsersChangePasswordFacade().changePasswordconfirmPassword(
                 std::string("c33367701511b4f6020ec61ded352059"), std::string("c33367701511b4f6020ec61ded352059"),
                 std::string("e14fcd72fc01736928c70c08a0328de5"), capture<ATUsersChangePasswordResult>(out));
         }},
        {"POST", "/users/changeMobile",
         kit::Json::parse(
             R"({"code": "1234", "password": "c33367701511b4f6020ec61ded352059", "mobile": "13500135000"})"),
         [](Outcome& out) {
             ATUsersChangeMobileFacade().changeMobilecode(1234, std::string("c33367701511b4f6020ec61ded352059"),
                                                          std::string("13500135000"),
                                                          capture<ATUsersChangeMobileResult>(out));
         }},
        {"POST", "/union/bind",
         kit::Json::parse(
             R"({"expire": "0", "refreshToken": "rt-2", "type": "qq", "accessToken": "at-2", "openId": "qq-open-10001"})"),
         [](Outcome& out) {
             ATUnionBindFacade().bindexpire(0, std::string("rt-2"), std::string("qq"), std::string("at-2"),
                                            std::string("qq-open-10001"), capture<ATUnionBindResult>(out));
         }},
        {"POST", "/union/unbind", kit::Json::parse(R"({"unionId": "601"})"),
         [](Outcome& out) { ATUnionUnbindFacade().unbindunionId(601, capture<ATUnionUnbindResult>(out)); }},
        {"GET", "/users/logout", kit::Json::parse(R"({"loginToken": "the-session-token"})"),
         [](Outcome& out) {
             ATUsersLogoutFacade().logoutloginToken(std::string("the-session-token"),
                                                    capture<ATUsersLogoutResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test

namespace api_test {
namespace {

// Cases that depend on who is logged in, and on what the client does when a login or session is
// refused.
class AccountStateTest : public CommunitySandboxTest {};

TEST_F(AccountStateTest, TavuLoginGivesASessionThatLogoutEnds)
{
    // Drops the member the fixture logged in, so the session used below can come only from this
    // login.
    logout();
    auto login = fetch<ATUsersTavuLoginResult>([](auto done) {
        ATUsersTavuLoginFacade().tavuLoginpassword(std::string("kiv2016"), std::string("tavu_kiv"), std::move(done));
    });
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200) << login->msg;
    EXPECT_EQ(login->data.next, 2);
    EXPECT_EQ(login->data.userInfo.userId, 10004);
    // Kept as a copy because it is needed twice: to save the user and to log out.
    std::string token = login->data.loginInfo.loginToken;
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(login->data.loginInfo.recommendList.users.empty());
    // The login call only returns the session. Saving the user and token in the shared manager is
    // what makes the following requests go out as 10004.
    KQUserManager::sharedInstance().saveUser(login->data.userInfo, token);

    auto relation = fetch<ATUsersIsImResult>([](auto done) { ATUsersIsImFacade().isImuserId(10001, std::move(done)); });
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->status, 200);
    EXPECT_EQ(relation->data.isFollow, 1); // 10004 follows 10001, who does not follow back

    // Ends the session on the server. The stale token is then tried with the next request.
    auto out = fetch<ATUsersLogoutResult>(
        [&](auto done) { ATUsersLogoutFacade().logoutloginToken(token, std::move(done)); });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 200);

    // The ended session is refused with 700: the client logs the member out and calls nobody back.
    bool called = false;
    // Sent without fetch, since fetch waits for an answer and none is delivered in this case. The
    // generic parameters match the three arguments of a completion.
    ATUsersIsImFacade().isImuserId(10001, [&](auto, auto, auto) { called = true; });
    // With no callback to wait for, the observable sign is the shared manager turning to logged
    // out.
    EXPECT_TRUE(kit::RunLoop::main().runUntil([] { return !KQUserManager::sharedInstance().isLogin(); }, 180));
    // Lets work that is still queued run first; otherwise a late callback could arrive after the
    // check that none was made.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
    auto records = sandbox().requestLog("/users/isIm");
    ASSERT_FALSE(records.empty());
    // The log also holds the earlier isIm call, which was answered with 200, so only the last
    // record belongs to the ended session.
    EXPECT_EQ(records.back().status, 700);
}

TEST_F(AccountStateTest, WrongCredentialsAndCodesAreRefused)
{
    auto wrong = fetch<ATUsersTavuLoginResult>([](auto done) {
        ATUsersTavuLoginFacade().tavuLoginpassword(std::string("nope"), std::string("tavu_kiv"), std::move(done));
    });
    // A wrong password is a normal decoded answer with its own status and a message, so fetch
    // returns a result here too.
    EXPECT_EQ(wrong->status, 1001);
    EXPECT_FALSE(wrong->msg.empty());
    auto code = fetch<ATUsersVerifyMobileCodeResult>([](auto done) {
        // 123 cannot match the sample data's fixed code 1234, so the refusal does not depend on a
        // random code.
        ATUsersVerifyMobileCodeFacade().verifyMobileCodecode(123, std::string("13800138000"), std::move(done));
    });
    EXPECT_EQ(code->status, 1002);
    // A social account nobody has bound yet must be finished first (next is neither 1 nor 2).
    auto social = fetch<ATUsersAuthorizeResult>([](auto done) {
        ATUsersAuthorizeFacade().authorizeexpire(0, std::string("rt"), std::string("qq"), std::string("at"),
                                                 std::string("qq-open-new"), std::move(done));
    });
    // The call itself succeeds with 200; that the account is still unbound shows only in next and
    // in the missing token.
    ASSERT_EQ(social->status, 200);
    EXPECT_NE(social->data.next, 1);
    EXPECT_TRUE(social->data.loginInfo.loginToken.empty());
    // The id is the type, a hyphen and the open id: "qq" and "qq-open-new" give "qq-qq-open-new".
    // The bind row of the parameter test sends this same id.
    EXPECT_EQ(social->data.loginInfo.socialId, "qq-qq-open-new");
}

} // namespace
} // namespace api_test
