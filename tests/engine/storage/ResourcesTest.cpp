/*
 * Checks how resource text is found by a path relative to one root folder, and which paths are
 * turned down. Each test writes files under a temporary root with Put and reads them back through
 * LoadText. The root is static state shared by the whole process, so the fixture points it at the
 * folder after the base set-up and clears it before the base tear-down.
 */
#include <cstdlib>
#include <filesystem>

#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::FileIO;
using engine::Resources;
namespace fs = std::filesystem;

class ResourcesTest : public StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        Resources::SetRoot(root_.str());
    }
    void TearDown() override {
        // root_ is destroyed only after TearDown, so the static root stops naming the folder while
        // it still exists.
        Resources::SetRoot("");
        StorageFixture::TearDown();
    }
    void Put(const std::string& name, const std::string& text) {
        const fs::path file = root_.path() / name;
        ASSERT_TRUE(FileIO::CreateDirectory(file.parent_path().string()));
        ASSERT_TRUE(FileIO::WriteAllText(file.string(), text));
    }
    TempDir root_;
};

TEST_F(ResourcesTest, APathWithoutExtensionFindsJsonThenTxtThenTheBareName) {
    // Both config.json and config.txt exist here, so getting the JSON text back proves the order
    // of the search.
    Put("qzsdk/qzsdkconfig/config.json", "{\"QZ_PN\": {}}");
    Put("qzsdk/qzsdkconfig/config.txt", "txt");
    Put("LocalNotification/Notifications Data.txt", "{\"notifData\": []}");
    Put("chat/lines", "bare");
    EXPECT_EQ(Resources::LoadText("qzsdk/qzsdkconfig/config"), "{\"QZ_PN\": {}}");
    EXPECT_EQ(Resources::LoadText("LocalNotification/Notifications Data"), "{\"notifData\": []}");
    EXPECT_EQ(Resources::LoadText("chat/lines"), "bare");
    EXPECT_FALSE(Resources::LoadText("chat/missing").has_value());
    EXPECT_FALSE(Resources::LoadText("chat").has_value());  // a folder is not a resource
}

TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused) {
    Put("inside/secret.txt", "no");
    for (const char* bad : {"../outside", "inside/../../x", "..", "/abs/config", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::LoadText(bad).has_value());
    }
    // One warning for each of the five paths in the list, the empty one included.
    EXPECT_EQ(loggedCount(engine::Debug::Level::Warning, "Resource path refused"), 5);
    EXPECT_EQ(Resources::LoadText("inside/secret"), "no");
}

TEST_F(ResourcesTest, TheEnvironmentNamesTheRootWhenNoneIsSet) {
    Put("from-env.json", "env");
    // SetUp has already set a root, which has to be cleared before the variable is consulted.
    Resources::SetRoot("");
    ::setenv("KORVEL_RESOURCES", root_.str().c_str(), 1);
    EXPECT_EQ(Resources::Root(), root_.str());
    EXPECT_EQ(Resources::LoadText("from-env"), "env");
    ::unsetenv("KORVEL_RESOURCES");
}

}  // namespace
}  // namespace korvel::test
