// Compound files: the tree of streams and storages round-trips, saving is deterministic and
// replaces the file whole, and a held file is busy for every other opener.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "test_files.h"
#include "update/workbook/compound_file.h"

namespace {

using namespace kestrel::test;
using XlsKit::CompoundFile;

// Makes a stream entry of one repeated byte. Callers give each stream its own size and fill, so
// contents that changed places would show.
CompoundFile::Entry Stream(const std::string& name, size_t size, uint8_t fill) {
    CompoundFile::Entry e;
    e.name = name;
    e.data.assign(size, fill);
    return e;
}

TEST(CompoundFile, TreeOfStreamsAndStoragesRoundTrips) {
    CompoundFile::Entry root;
    root.storage = true;
    root.hasClassId = true;
    // Setting the first and last of the sixteen bytes makes a shifted or shortened class id
    // visible.
    root.classId[0] = 0x20;
    root.classId[15] = 0x46;
    CompoundFile::Entry storage;
    storage.name = "_VBA_PROJECT_CUR";
    storage.storage = true;
    storage.hasClassId = true;
    storage.classId[3] = 7;
    // At 5000 bytes this is over the 4096-byte cutoff, so it takes ordinary sectors. The child has
    // to be added before the storage is pushed into the root below, because that push copies the
    // storage.
    storage.children.push_back(Stream("dir", 5000, 3));  // a big stream inside a storage
    root.children.push_back(Stream("Workbook", 100, 1));  // small: kept in the mini stream
    root.children.push_back(Stream("\x05SummaryInformation", 0, 0));
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "e" of "es" would become part of \xA9. The last character needs four bytes in
    // UTF-8 and a surrogate pair in the UTF-16 names of the directory.
    const std::string utf8Name = "Donn\xC3\xA9" "es \xF0\x9F\x93\x85";  // beyond ASCII and the BMP
    root.children.push_back(Stream(utf8Name, 10, 4));
    root.children.push_back(storage);

    std::vector<uint8_t> bytes, again;
    ASSERT_TRUE(CompoundFile::Build(root, bytes));
    ASSERT_TRUE(CompoundFile::Build(root, again));
    EXPECT_TRUE(bytes == again);
    CompoundFile::Entry back;
    ASSERT_TRUE(CompoundFile::Load(bytes.data(), bytes.size(), back));
    EXPECT_TRUE(back.hasClassId);
    EXPECT_EQ(back.classId, root.classId);
    ASSERT_EQ(back.children.size(), 4u);
    // Children are looked up by name, so the test does not depend on the order in which they come
    // back. The pointers lead into back.children, which must not change while the map is in use.
    std::map<std::string, const CompoundFile::Entry*> byName;
    for (const auto& child : back.children) byName[child.name] = &child;
    ASSERT_TRUE(byName.count("Workbook") && byName.count("_VBA_PROJECT_CUR"));
    EXPECT_EQ(byName["Workbook"]->data, root.children[0].data);
    EXPECT_TRUE(byName["\x05SummaryInformation"]->data.empty());
    ASSERT_TRUE(byName.count(utf8Name));
    EXPECT_EQ(byName[utf8Name]->data, root.children[2].data);
    const CompoundFile::Entry& sub = *byName["_VBA_PROJECT_CUR"];
    EXPECT_TRUE(sub.storage);
    EXPECT_EQ(sub.classId, storage.classId);
    ASSERT_EQ(sub.children.size(), 1u);
    EXPECT_EQ(sub.children[0].data, storage.children[0].data);

    // The cuts leave nothing, the signature alone, the header without any sector, and half of the
    // file. Load must refuse each of them instead of returning part of a tree.
    for (size_t cut : {size_t(0), size_t(8), size_t(512), bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        CompoundFile::Entry damaged;
        EXPECT_FALSE(CompoundFile::Load(bytes.data(), cut, damaged));
    }
}

TEST(CompoundFile, WritingAStreamReplacesTheFileAndKeepsTheOthers) {
    const TempFolder folder("compound");
    const auto path = folder.path() / "book.xls";
    {
        // The file stays held until the end of this scope. The Busy checks need it held, and the
        // Open after the scope succeeds only once it has been released.
        auto file = CompoundFile::Create(path);
        ASSERT_TRUE(file);
        const std::vector<uint8_t> other(300, 9), big(70000, 1), small(10, 2);
        ASSERT_EQ(file->WriteStream("Other", other.data(), other.size()), 1);
        ASSERT_EQ(file->WriteStream("Workbook", big.data(), big.size()), 1);
        // The second write under the same name replaces 70000 bytes with 10, which is what the
        // size check below relies on.
        ASSERT_EQ(file->WriteStream("Workbook", small.data(), small.size()), 1);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_LT(st.st_size, 70000);  // no old tail stays behind the shorter stream
        // Only the target and no temporary file are left in the folder.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
        EXPECT_EQ(entries, 1u);
        CompoundFile::Failure why = CompoundFile::Failure::None;
        EXPECT_FALSE(CompoundFile::Open(path, &why));
        EXPECT_EQ(why, CompoundFile::Failure::Busy);
        EXPECT_FALSE(CompoundFile::Create(path, &why));
        EXPECT_EQ(why, CompoundFile::Failure::Busy);
    }
    auto file = CompoundFile::Open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->ChildNames(), (std::vector<std::string>{"Other", "Workbook"}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(file->ReadStream("Workbook", bytes), 1);
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 2));
    // The buffer still holds the ten bytes of the previous read, so the next check shows that a
    // failed read empties it.
    EXPECT_EQ(file->ReadStream("Missing", bytes), -1);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
