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
constexpr uint32_t kIdsPerSector = kSectorSize / 4;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                   kDifatSector = 0xFFFFFFFC, kNoEntry = 0xFFFFFFFF;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kMaxNameUnits = 31;  // 64 bytes with the terminating zero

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
    uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    uint8_t colour = 1;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
};

class Layout {
public:
    bool Add(const CompoundFile::Entry& root) {
        DirEntry& entry = m_entries.emplace_back();
        entry.source = &root;
        entry.name = u"Root Entry";
        entry.type = 5;
        return AddChildren(0);
    }

    bool Write(std::vector<uint8_t>& out) {
        PlaceStreams();
        const uint32_t directorySectors = Ceil(m_entries.size(), kSectorSize / kEntrySize);
        const uint32_t dataSectors = m_sectors + directorySectors;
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
        const uint32_t directoryStart = m_sectors;
        const uint32_t fatStart = dataSectors;
        const uint32_t difatStart = fatStart + fat;
        const uint32_t total = difatStart + difat;
        out.assign((size_t(total) + 1) * kSectorSize, 0);
        uint8_t* const header = out.data();
        auto sector = [&](uint32_t n) { return out.data() + (size_t(n) + 1) * kSectorSize; };

        // FAT: the chains of the streams, the mini stream, the mini FAT and the directory.
        m_fat.resize(size_t(fat) * kIdsPerSector, kFreeSector);
        Chain(directoryStart, directorySectors);
        for (uint32_t i = 0; i < fat; ++i) m_fat[fatStart + i] = kFatSector;
        for (uint32_t i = 0; i < difat; ++i) m_fat[difatStart + i] = kDifatSector;
        for (uint32_t i = 0; i < fat; ++i)
            for (uint32_t k = 0; k < kIdsPerSector; ++k)
                PutU32(sector(fatStart + i) + 4 * k, m_fat[size_t(i) * kIdsPerSector + k]);

        // The streams' bytes and the mini stream.
        for (const DirEntry& e : m_entries) {
            if (e.type != 2 || e.size == 0) continue;
            const std::vector<uint8_t>& data = e.source->data;
            if (e.size >= kMiniStreamCutoff) {
                std::memcpy(sector(e.start), data.data(), data.size());
            } else {
                std::memcpy(sector(m_miniStreamStart) + size_t(e.start) * kMiniSectorSize,
                            data.data(), data.size());
            }
        }
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            PutU32(sector(m_miniFatStart) + 4 * i, m_miniFat[i]);

        // The directory; unused slots name nothing.
        for (uint32_t i = 0; i < directorySectors * (kSectorSize / kEntrySize); ++i) {
            uint8_t* p = sector(directoryStart) + size_t(i) * kEntrySize;
            if (i >= m_entries.size()) {
                PutU32(p + 0x44, kNoEntry);
                PutU32(p + 0x48, kNoEntry);
                PutU32(p + 0x4C, kNoEntry);
                continue;
            }
            const DirEntry& e = m_entries[i];
            for (size_t k = 0; k < e.name.size(); ++k) PutU16(p + 2 * k, e.name[k]);
            PutU16(p + 0x40, uint16_t((e.name.size() + 1) * 2));
            p[0x42] = e.type;
            p[0x43] = e.colour;
            PutU32(p + 0x44, e.left);
            PutU32(p + 0x48, e.right);
            PutU32(p + 0x4C, e.child);
            if (e.source->hasClassId) std::memcpy(p + 0x50, e.source->classId.data(), 16);
            PutU32(p + 0x74, e.start);
            PutU32(p + 0x78, uint32_t(e.size));
        }

        // The header with the first FAT sectors; the others are listed by the DIFAT sectors.
        std::memcpy(header, kSignature, sizeof kSignature);
        PutU16(header + 0x18, 0x003E);
        PutU16(header + 0x1A, 0x0003);
        PutU16(header + 0x1C, 0xFFFE);
        PutU16(header + 0x1E, 9);
        PutU16(header + 0x20, 6);
        PutU32(header + 0x2C, fat);
        PutU32(header + 0x30, directoryStart);
        PutU32(header + 0x38, kMiniStreamCutoff);
        PutU32(header + 0x3C, m_miniFat.empty() ? kEndOfChain : m_miniFatStart);
        PutU32(header + 0x40, Ceil(m_miniFat.size(), kIdsPerSector));
        PutU32(header + 0x44, difat ? difatStart : kEndOfChain);
        PutU32(header + 0x48, difat);
        for (uint32_t i = 0; i < kHeaderFatSlots; ++i)
            PutU32(header + 0x4C + 4 * i, i < fat ? fatStart + i : kFreeSector);
        for (uint32_t d = 0; d < difat; ++d) {
            uint8_t* p = sector(difatStart + d);
            for (uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
                const uint32_t n = kHeaderFatSlots + d * (kIdsPerSector - 1) + k;
                PutU32(p + 4 * k, n < fat ? fatStart + n : kFreeSector);
            }
            PutU32(p + 4 * (kIdsPerSector - 1), d + 1 < difat ? difatStart + d + 1 : kEndOfChain);
        }
        return true;
    }

private:
    /// Enters the children of the storage at `parent` and links them as a balanced tree.
    bool AddChildren(uint32_t parent) {
        const CompoundFile::Entry& storage = *m_entries[parent].source;
        std::vector<uint32_t> children;
        for (const CompoundFile::Entry& child : storage.children) {
            DirEntry entry;
            entry.source = &child;
            entry.name = NameUnits(child.name);
            if (entry.name.empty() || entry.name.size() > kMaxNameUnits) return false;
            entry.type = child.storage ? 1 : 2;
            if (child.storage) {
                entry.start = 0;
            } else {
                if (uint64_t(child.data.size()) >= (uint64_t(1) << 32)) return false;
                entry.size = child.data.size();
            }
            children.push_back(uint32_t(m_entries.size()));
            m_entries.push_back(std::move(entry));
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
            if (m_entries[child].type == 1 && !AddChildren(child)) return false;
        return true;
    }

    /// The root of a tree of sorted[first, last), split at the middle. The nodes of the deepest
    /// level are red, all others black, so that every path holds as many black nodes.
    uint32_t Link(const std::vector<uint32_t>& sorted, size_t first, size_t last, int depth,
                  int deepest) {
        if (first >= last) return kNoEntry;
        const size_t middle = first + (last - first) / 2;
        const uint32_t node = sorted[middle];
        m_entries[node].colour = depth == deepest && depth > 0 ? 0 : 1;
        m_entries[node].left = Link(sorted, first, middle, depth + 1, deepest);
        m_entries[node].right = Link(sorted, middle + 1, last, depth + 1, deepest);
        return node;
    }

    /// Gives each stream its sectors (or mini sectors) and lays out the mini stream and its FAT.
    void PlaceStreams() {
        uint32_t miniSectors = 0;
        for (DirEntry& e : m_entries) {
            if (e.type != 2 || e.size == 0 || e.size >= kMiniStreamCutoff) continue;
            e.start = miniSectors;
            const uint32_t n = Ceil(e.size, kMiniSectorSize);
            for (uint32_t i = 0; i < n; ++i)
                m_miniFat.push_back(i + 1 < n ? miniSectors + i + 1 : kEndOfChain);
            miniSectors += n;
        }
        m_miniFat.resize(size_t(Ceil(m_miniFat.size(), kIdsPerSector)) * kIdsPerSector,
                         kFreeSector);
        for (DirEntry& e : m_entries) {
            if (e.type != 2 || e.size < kMiniStreamCutoff) continue;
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
