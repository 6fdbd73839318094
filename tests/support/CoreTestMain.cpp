// The main of the core's test programs.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    // Every run gets a profile of its own so tests never touch the user's settings and
    // tests running side by side never share one.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarv-test-XXXXXX").string();
    const char* profileDir = mkdtemp(pattern.data());
    if (profileDir != nullptr && std::getenv("TARV_PROFILE") == nullptr)
        setenv("TARV_PROFILE", (std::string(profileDir) + "/tarv3d.ini").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (profileDir != nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(profileDir, ignored);
    }
    return result;
}
