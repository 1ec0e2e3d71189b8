/*
 * Gives each test its own temporary folder, plus small whole-file read and write helpers and the
 * location of the test data.
 */
#include "temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>

namespace hv::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device device;
    for (;;) {
        path_ = fs::temp_directory_path() / ("halvane-test-" + std::to_string(device()));
        // create_directory returns false when the name already exists, so the loop draws another
        // random name instead of sharing a folder.
        if (fs::create_directory(path_)) {
            break;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Owner rights are added first so a folder a test made read-only can still be emptied. The
    // error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

fs::path TestDataDir() {
#ifdef HV_TEST_DATA_DIR
    return fs::path(HV_TEST_DATA_DIR);
#else
    return fs::path("tests/data");
#endif
}

}  // namespace hv::testing
