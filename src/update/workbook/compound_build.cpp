// Laying out a compound file (version 3, 512-byte sectors) from a tree of streams and storages,
// straight into one buffer of its final size: a save of a large workbook costs one pass over its
// bytes. Reading goes through libgsf (compound_file.cpp).
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "update/workbook/compound_file.h"
#include "update/workbook/xls_record.h"

namespace XlsKit {
namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kEntriesPerSector = kSectorSize / kEntrySize;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                   kDifatSector = 0xFFFFFFFC, kNoEntry = 0xFFFFFFFF;
constexpr size_t kMaxNameUnits = 31;  // 64 bytes with the terminating zero

/// The header's fields, by their byte offsets. Those not listed (the header CLSID, the reserved
/// bytes, the count of directory sectors and the transaction signature) stay zero in version 3.
namespace header {
constexpr size_t kSignature = 0x00;
constexpr size_t kMinorVersion = 0x18;
constexpr size_t kMajorVersion = 0x1A;
constexpr size_t kByteOrder = 0x1C;
constexpr size_t kSectorShift = 0x1E;
constexpr size_t kMiniSectorShift = 0x20;
constexpr size_t kNumberOfFatSectors = 0x2C;
constexpr size_t kFirstDirectorySector = 0x30;
constexpr size_t kMiniStreamCutoffSize = 0x38;
constexpr size_t kFirstMiniFatSector = 0x3C;
constexpr size_t kNumberOfMiniFatSectors = 0x40;
constexpr size_t kFirstDifatSector = 0x44;
constexpr size_t kNumberOfDifatSectors = 0x48;
constexpr size_t kDifat = 0x4C;  // the first 109 FAT sector numbers

constexpr uint8_t kSignatureBytes[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint16_t kMinorVersionValue = 0x003E;
constexpr uint16_t kMajorVersion3 = 0x0003;  // 512-byte sectors
constexpr uint16_t kLittleEndian = 0xFFFE;
constexpr uint16_t kSectorShiftValue = 9;      // 2^9 = 512
constexpr uint16_t kMiniSectorShiftValue = 6;  // 2^6 = 64
}  // namespace header

/// A directory entry's fields, by their byte offsets. The state bits and the creation and
/// modified times stay zero.
namespace entry {
constexpr size_t kName = 0x00;
constexpr size_t kNameLength = 0x40;
constexpr size_t kObjectType = 0x42;
constexpr size_t kColourFlag = 0x43;
constexpr size_t kLeftSibling = 0x44;
constexpr size_t kRightSibling = 0x48;
constexpr size_t kChild = 0x4C;
constexpr size_t kClsid = 0x50;
constexpr size_t kStateBits = 0x60;
constexpr size_t kCreationTime = 0x64;
constexpr size_t kModifiedTime = 0x6C;
constexpr size_t kStartingSector = 0x74;
constexpr size_t kStreamSize = 0x78;

constexpr uint8_t kStorage = 1, kStream = 2, kRoot = 5;
constexpr uint8_t kRed = 0, kBlack = 1;
}  // namespace entry

uint32_t Ceil(uint64_t n, uint32_t unit) { return uint32_t((n + unit - 1) / unit); }

/// An entry's name in UTF-16 units, from the UTF-8 the reading side gives names in; a name that
/// is no UTF-8 keeps its bytes as units.
std::u16string NameUnits(const std::string& utf8) {
    glong count = 0;
    gunichar2* units = g_utf8_to_utf16(utf8.data(), glong(utf8.size()), nullptr, &count, nullptr);
    if (!units) {
        std::u16string bytes;
        for (const char c : utf8) bytes.push_back(char16_t(static_cast<unsigned char>(c)));
        return bytes;
    }
    std::u16string name(reinterpret_cast<const char16_t*>(units), size_t(count));
    g_free(units);
    return name;
}

char16_t Upper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 0x20);
    return c;
}

/// The order of siblings in a storage's tree: shorter names first, then by upper-case units.
bool NameBefore(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

struct DirEntry {
    const CompoundFile::Entry* source = nullptr;
    std::u16string name;
    uint8_t type = 0;  // entry::kStorage, kStream or kRoot
    uint8_t colour = entry::kBlack;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
};

/// Where the sectors of the file's own structures go, behind the streams' sectors: the
/// directory, then the FAT, then the DIFAT (the FAT sectors the header has no slot for).
struct SectorPlan {
    uint32_t directoryStart = 0, directorySectors = 0;
    uint32_t fatStart = 0, fatSectors = 0;
    uint32_t difatStart = 0, difatSectors = 0;
    uint32_t total = 0;
};

class Layout {
public:
    bool Add(const CompoundFile::Entry& root) {
        DirEntry& rootEntry = m_entries.emplace_back();
        rootEntry.source = &root;
        rootEntry.name = u"Root Entry";
        rootEntry.type = entry::kRoot;
        return AddChildren(0);
    }

    bool Write(std::vector<uint8_t>& out) {
        PlaceStreams();
        const SectorPlan plan = PlanSectors();
        out.assign((size_t(plan.total) + 1) * kSectorSize, 0);
        WriteFat(out, plan);
        WriteStreams(out);
        WriteDirectory(out, plan);
        WriteHeader(out, plan);
        WriteDifat(out, plan);
        return true;
    }

private:
    /// Sector n of the file (the header comes before sector 0).
    static uint8_t* Sector(std::vector<uint8_t>& out, uint32_t n) {
        return out.data() + (size_t(n) + 1) * kSectorSize;
    }

    SectorPlan PlanSectors() const {
        SectorPlan plan;
        plan.directoryStart = m_sectors;
        plan.directorySectors = Ceil(m_entries.size(), kEntriesPerSector);
        const uint32_t dataSectors = m_sectors + plan.directorySectors;
        // The FAT maps every sector, its own and the DIFAT's included.
        uint32_t fat = 0, difat = 0;
        for (;;) {
            const uint32_t total = dataSectors + fat + difat;
            const uint32_t needFat = Ceil(total, kIdsPerSector);
            const uint32_t needDifat =
                needFat > kHeaderFatSlots ? Ceil(needFat - kHeaderFatSlots, kIdsPerSector - 1) : 0;
            if (needFat == fat && needDifat == difat) break;
            fat = needFat;
            difat = needDifat;
        }
        plan.fatStart = dataSectors;
        plan.fatSectors = fat;
        plan.difatStart = plan.fatStart + fat;
        plan.difatSectors = difat;
        plan.total = plan.difatStart + difat;
        return plan;
    }

    /// The FAT: the chains of the streams, the mini stream, the mini FAT and the directory, and
    /// the marks of the FAT's and the DIFAT's own sectors.
    void WriteFat(std::vector<uint8_t>& out, const SectorPlan& plan) {
        m_fat.resize(size_t(plan.fatSectors) * kIdsPerSector, kFreeSector);
        Chain(plan.directoryStart, plan.directorySectors);
        for (uint32_t i = 0; i < plan.fatSectors; ++i) m_fat[plan.fatStart + i] = kFatSector;
        for (uint32_t i = 0; i < plan.difatSectors; ++i) m_fat[plan.difatStart + i] = kDifatSector;
        for (uint32_t i = 0; i < plan.fatSectors; ++i)
            for (uint32_t k = 0; k < kIdsPerSector; ++k)
                PutU32(Sector(out, plan.fatStart + i) + 4 * k, m_fat[size_t(i) * kIdsPerSector + k]);
    }

    /// The streams' bytes, in their own sectors or in the mini stream, and the mini FAT.
    void WriteStreams(std::vector<uint8_t>& out) const {
        for (const DirEntry& e : m_entries) {
            if (e.type != entry::kStream || e.size == 0) continue;
            const std::vector<uint8_t>& data = e.source->data;
            if (e.size >= kMiniStreamCutoff) {
                std::memcpy(Sector(out, e.start), data.data(), data.size());
            } else {
                std::memcpy(Sector(out, m_miniStreamStart) + size_t(e.start) * kMiniSectorSize,
                            data.data(), data.size());
            }
        }
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            PutU32(Sector(out, m_miniFatStart) + 4 * i, m_miniFat[i]);
    }

    /// The directory; unused slots name nothing.
    void WriteDirectory(std::vector<uint8_t>& out, const SectorPlan& plan) const {
        for (uint32_t i = 0; i < plan.directorySectors * kEntriesPerSector; ++i) {
            uint8_t* p = Sector(out, plan.directoryStart) + size_t(i) * kEntrySize;
            if (i >= m_entries.size()) {
                PutU32(p + entry::kLeftSibling, kNoEntry);
                PutU32(p + entry::kRightSibling, kNoEntry);
                PutU32(p + entry::kChild, kNoEntry);
                continue;
            }
            const DirEntry& e = m_entries[i];
            for (size_t k = 0; k < e.name.size(); ++k) PutU16(p + entry::kName + 2 * k, e.name[k]);
            PutU16(p + entry::kNameLength, uint16_t((e.name.size() + 1) * 2));
            p[entry::kObjectType] = e.type;
            p[entry::kColourFlag] = e.colour;
            PutU32(p + entry::kLeftSibling, e.left);
            PutU32(p + entry::kRightSibling, e.right);
            PutU32(p + entry::kChild, e.child);
            if (e.source->hasClassId) std::memcpy(p + entry::kClsid, e.source->classId.data(), 16);
            // No state bits and no times: the file says nothing it does not know.
            PutU32(p + entry::kStateBits, 0);
            std::memset(p + entry::kCreationTime, 0, 8);
            std::memset(p + entry::kModifiedTime, 0, 8);
            PutU32(p + entry::kStartingSector, e.start);
            PutU32(p + entry::kStreamSize, uint32_t(e.size));
        }
    }

    /// The header, with the first FAT sectors in its DIFAT array.
    void WriteHeader(std::vector<uint8_t>& out, const SectorPlan& plan) const {
        uint8_t* const h = out.data();
        std::memcpy(h + header::kSignature, header::kSignatureBytes, sizeof header::kSignatureBytes);
        PutU16(h + header::kMinorVersion, header::kMinorVersionValue);
        PutU16(h + header::kMajorVersion, header::kMajorVersion3);
        PutU16(h + header::kByteOrder, header::kLittleEndian);
        PutU16(h + header::kSectorShift, header::kSectorShiftValue);
        PutU16(h + header::kMiniSectorShift, header::kMiniSectorShiftValue);
        PutU32(h + header::kNumberOfFatSectors, plan.fatSectors);
        PutU32(h + header::kFirstDirectorySector, plan.directoryStart);
        PutU32(h + header::kMiniStreamCutoffSize, kMiniStreamCutoff);
        PutU32(h + header::kFirstMiniFatSector, m_miniFat.empty() ? kEndOfChain : m_miniFatStart);
        PutU32(h + header::kNumberOfMiniFatSectors, Ceil(m_miniFat.size(), kIdsPerSector));
        PutU32(h + header::kFirstDifatSector, plan.difatSectors ? plan.difatStart : kEndOfChain);
        PutU32(h + header::kNumberOfDifatSectors, plan.difatSectors);
        for (uint32_t i = 0; i < kHeaderFatSlots; ++i)
            PutU32(h + header::kDifat + 4 * i, i < plan.fatSectors ? plan.fatStart + i : kFreeSector);
    }

    /// The DIFAT sectors: the FAT sectors past the header's 109, each sector chained to the next.
    static void WriteDifat(std::vector<uint8_t>& out, const SectorPlan& plan) {
        for (uint32_t d = 0; d < plan.difatSectors; ++d) {
            uint8_t* p = Sector(out, plan.difatStart + d);
            for (uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
                const uint32_t n = kHeaderFatSlots + d * (kIdsPerSector - 1) + k;
                PutU32(p + 4 * k, n < plan.fatSectors ? plan.fatStart + n : kFreeSector);
            }
            PutU32(p + 4 * (kIdsPerSector - 1),
                   d + 1 < plan.difatSectors ? plan.difatStart + d + 1 : kEndOfChain);
        }
    }

    /// Enters the children of the storage at `parent` and links them as a balanced tree.
    bool AddChildren(uint32_t parent) {
        const CompoundFile::Entry& storage = *m_entries[parent].source;
        std::vector<uint32_t> children;
        for (const CompoundFile::Entry& child : storage.children) {
            DirEntry e;
            e.source = &child;
            e.name = NameUnits(child.name);
            if (e.name.empty() || e.name.size() > kMaxNameUnits) return false;
            e.type = child.storage ? entry::kStorage : entry::kStream;
            if (child.storage) {
                e.start = 0;
            } else {
                if (uint64_t(child.data.size()) >= (uint64_t(1) << 32)) return false;
                e.size = child.data.size();
            }
            children.push_back(uint32_t(m_entries.size()));
            m_entries.push_back(std::move(e));
        }
        std::sort(children.begin(), children.end(), [this](uint32_t a, uint32_t b) {
            return NameBefore(m_entries[a].name, m_entries[b].name);
        });
        for (size_t i = 1; i < children.size(); ++i)
            if (!NameBefore(m_entries[children[i - 1]].name, m_entries[children[i]].name))
                return false;  // two children of one name
        int deepest = 0;
        for (int n = int(children.size()); n > 1; n /= 2) ++deepest;
        m_entries[parent].child = Link(children, 0, children.size(), 0, deepest);
        for (uint32_t child : children)
            if (m_entries[child].type == entry::kStorage && !AddChildren(child)) return false;
        return true;
    }

    /// The root of a tree of sorted[first, last), split at the middle. The nodes of the deepest
    /// level are red, all others black, so that every path holds as many black nodes.
    uint32_t Link(const std::vector<uint32_t>& sorted, size_t first, size_t last, int depth,
                  int deepest) {
        if (first >= last) return kNoEntry;
        const size_t middle = first + (last - first) / 2;
        const uint32_t node = sorted[middle];
        m_entries[node].colour = depth == deepest && depth > 0 ? entry::kRed : entry::kBlack;
        m_entries[node].left = Link(sorted, first, middle, depth + 1, deepest);
        m_entries[node].right = Link(sorted, middle + 1, last, depth + 1, deepest);
        return node;
    }

    /// Gives each stream its sectors (or mini sectors) and lays out the mini stream and its FAT.
    void PlaceStreams() {
        uint32_t miniSectors = 0;
        for (DirEntry& e : m_entries) {
            if (e.type != entry::kStream || e.size == 0 || e.size >= kMiniStreamCutoff) continue;
            e.start = miniSectors;
            const uint32_t n = Ceil(e.size, kMiniSectorSize);
            for (uint32_t i = 0; i < n; ++i)
                m_miniFat.push_back(i + 1 < n ? miniSectors + i + 1 : kEndOfChain);
            miniSectors += n;
        }
        m_miniFat.resize(size_t(Ceil(m_miniFat.size(), kIdsPerSector)) * kIdsPerSector,
                         kFreeSector);
        for (DirEntry& e : m_entries) {
            if (e.type != entry::kStream || e.size < kMiniStreamCutoff) continue;
            e.start = m_sectors;
            m_chains.push_back({m_sectors, Ceil(e.size, kSectorSize)});
            m_sectors += m_chains.back().second;
        }
        if (miniSectors > 0) {
            DirEntry& root = m_entries[0];
            root.size = uint64_t(miniSectors) * kMiniSectorSize;
            root.start = m_miniStreamStart = m_sectors;
            m_chains.push_back({m_sectors, Ceil(root.size, kSectorSize)});
            m_sectors += m_chains.back().second;
            m_miniFatStart = m_sectors;
            m_chains.push_back({m_sectors, uint32_t(m_miniFat.size() / kIdsPerSector)});
            m_sectors += m_chains.back().second;
        }
    }

    void Chain(uint32_t directoryStart, uint32_t directorySectors) {
        m_chains.push_back({directoryStart, directorySectors});
        for (const auto& [start, count] : m_chains)
            for (uint32_t i = 0; i < count; ++i)
                m_fat[start + i] = i + 1 < count ? start + i + 1 : kEndOfChain;
    }

    std::vector<DirEntry> m_entries;
    std::vector<std::pair<uint32_t, uint32_t>> m_chains;  // first sector and count of each chain
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    uint32_t m_sectors = 0;
    uint32_t m_miniStreamStart = kEndOfChain;
    uint32_t m_miniFatStart = kEndOfChain;
};

}  // namespace

bool CompoundFile::Build(const Entry& root, std::vector<uint8_t>& out) {
    Layout layout;
    return layout.Add(root) && layout.Write(out);
}

}  // namespace XlsKit
