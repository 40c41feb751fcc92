/*
 * Drives the analytics, crash and backend services against a folder on disk, then reads their JSON
 * files back to see what was recorded. Each service is built on the fixture's folder, and its
 * files are found through the paths it reports. Records are checked by position, so the order of
 * calls in a test matters. The backend test ends by searching the whole folder for texts that must
 * not be stored.
 */
#include "ServicesTest.h"
#include "kit/base/Files.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/BackendService.h"
#include "kit/services/CrashReporter.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

using HostedServicesTest = testing::ServicesTest;

// Every file below `folder` contains none of the texts.
void expectNowhereOnDisk(const std::string& folder, const std::vector<std::string>& texts)
{
    // Searches subfolders too, and with case: "TOKEN" does not match a key such as "deviceToken".
    for (const auto& name : files::enumerate(folder, files::Recursion::deep)) {
        const auto contents = files::read(files::join(folder, name));
        if (!contents)
            continue;
        for (const auto& text : texts)
            EXPECT_EQ(contents->find(text), std::string::npos) << text << " written to " << name;
    }
}

TEST_F(HostedServicesTest, AnalyticsWritesStartAndEventsInOrderKeepingEarlyOnes)
{
    AnalyticsService analytics(folder);
    analytics.event("initFailed", Json{{"version_2", "natvie_log"}});
    EXPECT_FALSE(files::exists(analytics.eventsPath())) << "nothing is written before the start";

    analytics.setAppVersion("3.2.0");
    // Starting writes the start record first and then the event held back until now, so initFailed
    // comes second in the file although it was sent earlier.
    analytics.startWithConfigure({"0123456789abcdef01234567", "", false});
    analytics.event("tabBar", Json{{"version_1", "trend"}});
    analytics.event("noAttributes");

    const auto records = services::readJsonLines(analytics.eventsPath());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["type"], "start");
    EXPECT_EQ(records[0]["appKey"], "0123456789abcdef01234567");
    EXPECT_EQ(records[0]["appVersion"], "3.2.0");
    EXPECT_EQ(records[0]["crashReportEnabled"], false);
    EXPECT_EQ(records[1]["event"], "initFailed");
    EXPECT_EQ(records[1]["attributes"], (Json{{"version_2", "natvie_log"}}));
    EXPECT_EQ(records[2]["event"], "tabBar");
    EXPECT_EQ(records[2]["attributes"]["version_1"], "trend");
    EXPECT_EQ(records[2]["appVersion"], "3.2.0");
    // Attributes left out are written as an empty object, not as null or a missing key.
    EXPECT_EQ(records[3]["attributes"], Json::object());
    EXPECT_EQ(records[1]["session"], records[3]["session"]);
}

TEST_F(HostedServicesTest, CrashReporterRecordsItsSetUpAndWritesReports)
{
    CrashReporter reporter(folder);
    EXPECT_FALSE(reporter.isStarted());
    reporter.setAppVersion("3.2.0");
    reporter.startWithAppKey("900012345", {"crash-reporter"});
    EXPECT_TRUE(reporter.isStarted());
    const auto setup = services::readJsonFile(reporter.setupPath());
    ASSERT_TRUE(setup);
    EXPECT_EQ((*setup)["appKey"], "900012345");
    EXPECT_EQ((*setup)["components"], Json::array({"crash-reporter"}));

    const std::string first = reporter.writeReport("uncaught exception", "std::out_of_range");
    // Moves the clock so that the two reports differ in time; reports() is expected to list the
    // older one first.
    advance(1);
    const std::string second = reporter.writeReport("abort");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(reporter.reports(), (std::vector<std::string>{first, second}));
    const auto report = services::readJsonFile(first);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["reason"], "uncaught exception");
    EXPECT_EQ((*report)["details"], "std::out_of_range");
    EXPECT_EQ((*report)["appVersion"], "3.2.0");
}

TEST_F(HostedServicesTest, BackendRecordsAppOpensByWhatOpenedTheApp)
{
    BackendService backend(folder);
    backend.setApplicationId("abcdefghijklmnopqrstuvwx-12345678", "secretclientkey0123456789");
    backend.setAllowCrashReport(true);

    // With no field set, the open counts as the user's own; each of the others sets the one field
    // its record is told by.
    LaunchOptions byUser;
    LaunchOptions byPush;
    byPush.remoteNotification = Json{{"pt", 10}, {"v", "7"}};
    LaunchOptions byReminder;
    byReminder.localNotification = LocalNotification{};
    byReminder.localNotification->userInfo = Json{{"pt", 9}};
    LaunchOptions byUrl;
    byUrl.url = "wx0123456789abcdef://oauth?code=CODE&access_token=TOKEN";
    for (const auto* options : {&byUser, &byPush, &byReminder, &byUrl})
        backend.trackAppOpenedWithLaunchOptions(*options);

    const auto records = services::readJsonLines(backend.appOpensPath());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["launchedBy"], "user");
    EXPECT_EQ(records[0]["applicationId"], "abcdefghijklmnopqrstuvwx-12345678");
    EXPECT_EQ(records[1]["launchedBy"], "push");
    EXPECT_EQ(records[1]["payload"]["pt"], 10);
    EXPECT_EQ(records[2]["launchedBy"], "localNotification");
    EXPECT_EQ(records[2]["payload"]["pt"], 9);
    EXPECT_EQ(records[3]["launchedBy"], "url");
    // The url's query holds a code and a token, so only the scheme before "://" is expected in the
    // record.
    EXPECT_EQ(records[3]["scheme"], "wx0123456789abcdef");

    // Stored as lowercase hex, two digits a byte: 32 bytes of 0xab give 64 characters.
    backend.setDeviceToken(std::vector<uint8_t>(32, 0xab));
    const auto installation = services::readJsonFile(backend.installationPath());
    ASSERT_TRUE(installation);
    std::string expected;
    for (int i = 0; i < 32; ++i)
        expected += "ab";
    EXPECT_EQ((*installation)["deviceToken"], expected);
    EXPECT_TRUE(backend.allowsCrashReport());
    EXPECT_TRUE(backend.hasClientKey());
    // Runs last so that the search covers both the app opens and the installation file. The client
    // key is known to the service, as hasClientKey() tells, but must not be written.
    expectNowhereOnDisk(folder, {"secretclientkey0123456789", "TOKEN", "CODE"});
}

} // namespace
} // namespace kit
