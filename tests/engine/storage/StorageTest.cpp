/*
 * Checks which folders the storage layer picks: explicit ones first, then those named by the XDG
 * variables, then the defaults under the home folder. Environment changes go through a scoped
 * object, so a test leaves the process environment as it found it.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::FileIO;
using engine::Storage;
namespace fs = std::filesystem;

/// Sets an environment variable for the scope of the object and restores it after.
class ScopedEnv {
public:
    // An empty optional unsets the variable, while an empty string sets it to an empty value; the
    // two are different cases for the code under test.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Not owned: the name must outlive the object, as the string literals passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

class StorageTest : public StorageFixture {};

TEST_F(StorageTest, ExplicitFoldersAreUsedAndCreated) {
    // Two levels below the temporary folder, so the missing parent has to be created as well.
    const std::string dataDir = data() + "/given/data";
    const std::string cacheDir = cache() + "/given/cache";
    Storage::Configure(dataDir, cacheDir);
    EXPECT_EQ(Storage::persistentDataPath(), dataDir);
    EXPECT_EQ(Storage::temporaryCachePath(), cacheDir);
    EXPECT_TRUE(FileIO::DirExists(dataDir));
    EXPECT_TRUE(FileIO::DirExists(cacheDir));
}

TEST_F(StorageTest, DefaultsFollowTheXdgVariablesThenTheHomeFolder) {
    TempDir xdg;
    TempDir home;
    ScopedEnv homeVar("HOME", home.str());
    // The folders given in SetUp would win over the environment, so they are cleared first.
    Storage::Configure("", "");
    Storage::ConfigureState("");
    {
        ScopedEnv dataVar("XDG_DATA_HOME", xdg.str() + "/data");
        ScopedEnv cacheVar("XDG_CACHE_HOME", xdg.str() + "/cache");
        ScopedEnv stateVar("XDG_STATE_HOME", xdg.str() + "/state");
        EXPECT_EQ(Storage::persistentDataPath(), xdg.str() + "/data/korvel");
        EXPECT_EQ(Storage::temporaryCachePath(), xdg.str() + "/cache/korvel");
        EXPECT_EQ(Storage::stateDataPath(), xdg.str() + "/state/korvel");
        EXPECT_TRUE(FileIO::DirExists(xdg.str() + "/data/korvel"));
    }
    {
        // Unset, relative and empty values are tried one each, and all three fall back to the home
        // folder.
        ScopedEnv dataVar("XDG_DATA_HOME", std::nullopt);
        ScopedEnv cacheVar("XDG_CACHE_HOME", "relative/ignored");
        ScopedEnv stateVar("XDG_STATE_HOME", "");
        EXPECT_EQ(Storage::persistentDataPath(), home.str() + "/.local/share/korvel");
        EXPECT_EQ(Storage::temporaryCachePath(), home.str() + "/.cache/korvel");
        EXPECT_EQ(Storage::stateFolder(), home.str() + "/.local/state/korvel");
    }
    // Goes back to the fixture's folders before homeVar and the temporary home go out of scope.
    Storage::Configure(data(), cache());
    Storage::ConfigureState(state());
}

}  // namespace
}  // namespace korvel::test
