// A fuzz target's seeds replayed in every build, so that the sanitizer builds of the ordinary
// suite run them too. The test that links this names the corpus folder and the fewest seeds it
// must find (KESTREL_FUZZ_CORPUS, KESTREL_FUZZ_MIN_SEEDS).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EverySeedRunsCleanly) {
    const fs::path corpus(KESTREL_FUZZ_CORPUS);
    ASSERT_TRUE(fs::is_directory(corpus));
    size_t seeds = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        ++seeds;
    }
    EXPECT_GE(seeds, size_t(KESTREL_FUZZ_MIN_SEEDS));
    EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0);
}

}  // namespace
