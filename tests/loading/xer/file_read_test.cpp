// Reading a file into memory: whole on any threads, a piece at a time with progress and a stop,
// and a file that another program shrinks, grows or rewrites during its load ends as a file cut
// short or is refused, on huge pages and on ordinary ones alike.
#include "loading/xer/in_memory_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "loading/xer/xer_document.h"
#include "platform/fake_kernel.h"
#include "test_files.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Both ways the memory may come: on huge pages (the kernel offers plenty) or ordinary ones.
struct Path {
    const char* name;
    size_t freeHugeBlocks;
};
constexpr Path kPaths[] = {{"huge pages", 100000}, {"ordinary pages", 0}};

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(InMemoryFile, ReadsTheWholeFileAPieceAtATimeOnAnyThreads) {
    // Several pieces and a part of one.
    std::string bytes(9 * kMiB + 12345, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = k % 97 ? char('a' + k * 7 % 26) : '\n';
    const test::TempFolder folder("in_memory_file");
    const std::filesystem::path path = folder.path() / "file.xer";
    Write(path, bytes);
    const size_t pieces = (bytes.size() - 1) / InMemoryFile::kPieceBytes + 1;
    for (const Path& way : kPaths) {
        test::FakeKernel kernel;
        kernel.OfferHugePages(way.freeHugeBlocks);
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(testing::Message() << way.name << ", " << threads << " threads");
            std::vector<uint64_t> told;
            InMemoryFile file;
            ASSERT_TRUE(file.Open(path, threads, [&](uint64_t done, uint64_t total) {
                EXPECT_EQ(total, bytes.size());
                told.push_back(done);
                return true;
            }));
            EXPECT_TRUE(file.Bytes() == bytes);
            // Once before the first piece, then after each, never going back.
            ASSERT_EQ(told.size(), pieces + 1);
            EXPECT_EQ(told.front(), 0u);
            EXPECT_EQ(told.back(), bytes.size());
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

            // Mid-page, again behind what was given: what lies after the last page given back is
            // kept.
            const size_t half = bytes.size() / 2;
            for (size_t at : {size_t(5000), size_t(100), half})
                file.ReleaseBefore(file.Bytes().data() + at);
            EXPECT_TRUE(file.Bytes().substr(half) == std::string_view(bytes).substr(half));
        }
    }
    // A stop between two pieces ends the read with nothing held, at once or later.
    for (size_t stopAt : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(stopAt);
        size_t calls = 0, after = 0;
        InMemoryFile file;
        EXPECT_FALSE(file.Open(path, 3, [&](uint64_t, uint64_t) {
            after += calls > stopAt;
            return calls++ != stopAt;
        }));
        EXPECT_TRUE(file.Bytes().empty());
        EXPECT_EQ(after, 0u) << "told after it stopped";
        EXPECT_LE(calls, stopAt + 1 + 3) << "a piece per thread at most once stopped";
    }
    std::filesystem::remove(path);
    InMemoryFile file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_TRUE(file.Bytes().empty());
}

/// A schedule of about 9 MB: a project and activities with long names, ending in "%E".
std::string LargeSchedule() {
    std::string text =
        "ERMHDR\t8.2\t2020-03-17\tP\tu\tU\tdb\tPM\tUSD\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\ttask_name\n";
    const std::string filler(150, 'x');
    for (int i = 1; text.size() < 9 * kMiB; ++i)
        text += "%R\t" + std::to_string(i) + "\t1\tA" + std::to_string(i) + "\t" + filler + "\n";
    return text + "%E\n";
}

/// The codes of the activities a load made, in order.
std::vector<std::wstring> Codes(const Document_xer& doc) {
    std::vector<std::wstring> codes;
    for (const auto& a : doc.activities) codes.push_back(a->task_code.text());
    return codes;
}

// Another program changes the file after the load opened it: while it is read, before any piece
// or after the first; once it is read, before the parse; while its parts are parsed.
TEST(InMemoryFile, AFileChangedDuringItsLoadEndsAsAFileCutShortOrIsRefused) {
    const std::string text = LargeSchedule();
    const test::TempFolder folder("changed_file");
    const std::filesystem::path path = folder.path() / "changing.xer";
    const size_t cut = 5 * kMiB + 17;  // inside a row
    std::vector<std::wstring> whole, cutShort;
    {
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        whole = Codes(doc);
        Document_xer shorter;
        ASSERT_TRUE(shorter.LoadFromText(std::string_view(text).substr(0, cut)));
        EXPECT_TRUE(shorter.EndsEarly());
        cutShort = Codes(shorter);
    }
    ASSERT_LT(cutShort.size(), whole.size());

    enum class When { BeforeAnyPiece, AfterAPiece, OnceRead, WhileParsed };
    // A copy (huge pages) holds what was read before the change; a mapping (ordinary pages)
    // sees a shrink until the parse is over.
    enum class Outcome { Whole, CutShort, Refused, Loads, WholeIfCopied };
    struct Case {
        const char* name;
        When when;
        std::function<void()> change;
        Outcome outcome;
    };
    const auto cutIt = [&] { ASSERT_EQ(::truncate(path.c_str(), off_t(cut)), 0); };
    const Case cases[] = {
        {"cut short", When::AfterAPiece, cutIt, Outcome::CutShort},
        {"cut short once read", When::OnceRead, cutIt, Outcome::WholeIfCopied},
        {"cut short while parsed", When::WhileParsed, cutIt, Outcome::WholeIfCopied},
        {"emptied", When::BeforeAnyPiece, [&] { ASSERT_EQ(::truncate(path.c_str(), 0), 0); },
         Outcome::Refused},
        {"grown", When::BeforeAnyPiece,
         [&] { std::ofstream(path, std::ios::app) << "%T\tTASK\n%R\t99\t1\tLATE\tlate\n"; },
         Outcome::Whole},
        // Rewritten in place, shorter, with other rows: whatever the reads gave loads.
        {"rewritten", When::AfterAPiece,
         [&] { Write(path, text.substr(0, 3 * kMiB) + "%T\tTASK\n%R\tjunk\n"); }, Outcome::Loads},
    };
    for (const Path& way : kPaths) {
        const bool copied = way.freeHugeBlocks > 0;
        for (unsigned threads : {1u, 4u}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << way.name << ", " << threads
                                                << " threads");
                Write(path, text);
                test::FakeKernel kernel;
                kernel.OfferHugePages(way.freeHugeBlocks);
                bool changed = false;
                Document_xer doc;
                doc.SetParseThreads(threads);
                doc.SetLoadProgress([&](const LoadProgress& p) {
                    const bool reading = p.phase == LoadProgress::Phase::Reading;
                    const bool now =
                        (c.when == When::BeforeAnyPiece && reading) ||
                        (c.when == When::AfterAPiece && reading && p.done > 0) ||
                        (c.when == When::OnceRead && reading && p.done == p.total) ||
                        (c.when == When::WhileParsed && p.phase == LoadProgress::Phase::Parsing &&
                         p.done > 0 && p.done < p.total);
                    if (!changed && now) {
                        c.change();
                        changed = true;
                    }
                    return true;
                });
                const bool loaded = doc.LoadFromFile(path);
                EXPECT_TRUE(changed);
                ResetNumberFormats();
                if (c.outcome == Outcome::Refused) {
                    EXPECT_FALSE(loaded);
                    EXPECT_EQ(doc.LastLoadFailure(), Document::LoadFailure::Unreadable);
                    continue;
                }
                ASSERT_TRUE(loaded);
                const std::vector<std::wstring> codes = Codes(doc);
                if (c.outcome == Outcome::Whole || (c.outcome == Outcome::WholeIfCopied && copied)) {
                    EXPECT_FALSE(doc.EndsEarly());
                    EXPECT_TRUE(codes == whole);
                    continue;
                }
                if (c.outcome == Outcome::Loads) continue;
                EXPECT_TRUE(doc.EndsEarly());
                // Read by one thread, or cut before its text is split, the text ends where the
                // file did. Cut while parsed, the row at the cut runs on in NULs.
                if ((threads == 1 && c.when != When::WhileParsed) || c.when == When::OnceRead) {
                    EXPECT_TRUE(codes == cutShort);
                }
                // Threads still reading pieces past the cut may bring a few more rows, parts
                // parsed before it all of theirs: each is a row of the file, in its place, and
                // those before the cut are all there.
                ASSERT_GE(codes.size() + 1, cutShort.size());
                ASSERT_LE(codes.size(), whole.size());
                for (size_t k = 0; k + 1 < cutShort.size(); ++k) ASSERT_EQ(codes[k], whole[k]);
            }
        }
    }
}

}  // namespace
}  // namespace kestrel::document
