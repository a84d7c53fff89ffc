// A load tells how far it has come, bytes read, bytes parsed then steps of linking, and stops when
// told to:
// nothing of it goes on running and no thread is left behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "loading/xer/xer_document.h"
#include "test_files.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

using Phase = LoadProgress::Phase;

/// Threads of this process now.
size_t ThreadCount() {
    size_t count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

struct Ways {
    const char* name;
    unsigned threads;
    size_t partBytes;
};
// One thread over the whole text, and parts of a few lines on three threads.
constexpr Ways kWays[] = {{"one thread", 1, size_t(1) << 20}, {"parts", 3, 512}};

TEST(LoadProgress, TellsBytesReadThenParsedThenLinkingStepsOneCallAtATime) {
    const std::filesystem::path path = test::Fixture("generated_300.xer");
    const uint64_t fileBytes = std::filesystem::file_size(path);
    for (const Ways& way : kWays) {
        SCOPED_TRACE(way.name);
        std::vector<LoadProgress> told;
        std::atomic<int> inside{0};
        bool overlapped = false;
        Document_xer doc;
        doc.SetParseThreads(way.threads, way.partBytes);
        doc.SetLoadProgress([&](const LoadProgress& p) {
            overlapped |= inside.fetch_add(1) != 0;
            told.push_back(p);
            inside.fetch_sub(1);
            return true;
        });
        ASSERT_TRUE(doc.LoadFromFile(path));
        EXPECT_FALSE(overlapped);
        ASSERT_GE(told.size(), 3u);
        EXPECT_EQ(told.front().phase, Phase::Reading);
        EXPECT_EQ(told.front().done, 0u);
        size_t reading = 0, parsing = 0;
        for (size_t k = 0; k < told.size(); ++k) {
            const LoadProgress& p = told[k];
            SCOPED_TRACE(k);
            EXPECT_LE(p.done, p.total);
            if (p.phase != Phase::Linking) {
                EXPECT_EQ(p.total, fileBytes);
            }
            reading += p.phase == Phase::Reading;
            parsing += p.phase == Phase::Parsing;
            if (k == 0) continue;
            const LoadProgress& before = told[k - 1];
            // Reading, parsing, then linking, never back; none goes backwards.
            EXPECT_LE(int(before.phase), int(p.phase));
            if (before.phase == p.phase) {
                EXPECT_GE(p.done, before.done);
            }
        }
        EXPECT_EQ(told[reading - 1].done, fileBytes);  // reading ends whole
        EXPECT_EQ(told[reading + parsing - 1].done, fileBytes);  // parsing too
        if (way.threads > 1) {
            EXPECT_GT(parsing, 3u) << "parts tell as they end";
        }
        EXPECT_EQ(told.back().phase, Phase::Linking);
        EXPECT_EQ(told.back().done, told.back().total);
        EXPECT_GT(told.back().total, 1u);
    }
}

TEST(LoadProgress, ACancelAnywhereStopsTheLoadAndLeavesNoThreadBehind) {
    const std::filesystem::path path = test::Fixture("generated_300.xer");
    for (const Ways& way : kWays) {
        SCOPED_TRACE(way.name);
        size_t calls = 0;
        {
            Document_xer whole;
            whole.SetParseThreads(way.threads, way.partBytes);
            whole.SetLoadProgress([&](const LoadProgress&) { return ++calls > 0; });
            ASSERT_TRUE(whole.LoadFromFile(path));
        }
        ResetNumberFormats();
        const std::wstring currency = CurrencySymbol;
        const size_t threadsBefore = ThreadCount();
        for (size_t stopAt = 0; stopAt < calls; ++stopAt) {
            SCOPED_TRACE(stopAt);
            size_t told = 0;
            size_t toldAfterStop = 0;
            auto doc = std::make_unique<Document_xer>();
            doc->SetParseThreads(way.threads, way.partBytes);
            doc->SetLoadProgress([&](const LoadProgress&) {
                toldAfterStop += told > stopAt;
                return told++ != stopAt;
            });
            EXPECT_FALSE(doc->LoadFromFile(path));
            EXPECT_EQ(doc->LastLoadFailure(), Document::LoadFailure::Cancelled);
            EXPECT_EQ(toldAfterStop, 0u);
            EXPECT_EQ(ThreadCount(), threadsBefore);
            EXPECT_EQ(CurrencySymbol, currency);  // a cancelled load leaves the formats alone
            doc.reset();  // everything it made goes with it (the sanitizer builds check)
        }
    }
}

}  // namespace
}  // namespace kestrel::document
