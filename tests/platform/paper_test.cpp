/*
 * Switches the process's LC_PAPER category to C, reads the paper size and restores the category
 * before judging the result.
 */
#include "platform/paper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kestrel::platform {
namespace {

TEST(LocalePaper, TheCLocalePrintsOnA4) {
    const char* held = std::setlocale(LC_PAPER, nullptr);
    // Copied, since a later setlocale call may overwrite the text.
    const std::string saved = held ? held : "C";
    ASSERT_NE(std::setlocale(LC_PAPER, "C"), nullptr);
    const PaperSizeMm paper = LocalePaper();
    std::setlocale(LC_PAPER, saved.c_str());
    EXPECT_EQ(paper.width, 210);
    EXPECT_EQ(paper.height, 297);
}

}  // namespace
}  // namespace kestrel::platform
