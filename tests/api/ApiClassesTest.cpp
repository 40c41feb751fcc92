// Every model and result class of the API layer is known to the class registry after one call, so
// that a named-cache record written by an earlier run can be read back before any request of its
// group has been sent in this one.
#include <gtest/gtest.h>
#include "kiv/SourceDir.h"
#include "tests/support/Patterns.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "api/ATClasses.h"
#include "kit/base/ClassRegistry.h"

namespace {

std::set<std::string> declaredClassNames()
{
    std::set<std::string> names;
    const std::string declaration = R"re(className\s*=\s*"([A-Za-z_][A-Za-z0-9_]*)")re";
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(KIV_SOURCE_DIR) / "api")) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const auto& found : kiv_test::findPattern(source, declaration))
            names.insert(found[1]);
    }
    return names;
}

} // namespace

TEST(ApiClasses, RegisterAllMakesEveryDeclaredClassFindableByName)
{
    ATClasses::registerAll();
    ATClasses::registerAll(); // a second call changes nothing

    const auto names = declaredClassNames();
    ASSERT_FALSE(names.empty()) << "no API headers under " << KIV_SOURCE_DIR;
    for (const auto& name : names) {
        if (name == "ATBaseResult")
            continue; // the common base of results is read through its subclasses
        EXPECT_NE(kit::ClassRegistry::shared().find(name), nullptr) << name << " is not registered";
    }
}
