#pragma once
// Golden recordings of the view tests: a recording is compared with a reference file under
// tests/data/views/; KESTREL_UPDATE_GOLDENS=1 writes the file instead (read the change before
// committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrel::view::testing {

/// `name` is the reference's path below tests/data/views/.
inline void ExpectGolden(const std::string& name, const std::string& recorded) {
    const std::string path = std::string(KESTREL_TEST_DATA) + "/views/" + name;
    if (const char* update = std::getenv("KESTREL_UPDATE_GOLDENS"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << recorded;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing reference " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(recorded, expected.str()) << "reference " << path;
}

}  // namespace kestrel::view::testing
