#include "loading/xer/xer_parser.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "loading/xer/in_memory_file.h"
#include "loading/xer/xer_dictionary.h"
#include "model/for_chunks.h"

namespace kestrel::document {
namespace {

constexpr std::string_view kHeaderMarker = "ERMHDR";
// Enough for the first field of any header line; a longer first field is not "ERMHDR" anyway.
constexpr size_t kHeaderProbeBytes = 4096;

const char* Find(const char* from, const char* end, char c) {
    if (from == end) return nullptr;  // memchr wants a valid pointer even for no bytes
    return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
}

// The bytes after a UTF-8 byte-order mark that some editors and exporters put first.
std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

// Everything before the first NUL byte, without a byte-order mark: the text of the file.
std::string_view TextPart(std::string_view bytes) {
    bytes = WithoutBom(bytes);
    if (bytes.empty()) return bytes;
    const char* nul = Find(bytes.data(), bytes.data() + bytes.size(), '\0');
    return nul ? bytes.substr(0, size_t(nul - bytes.data())) : bytes;
}

// Takes the line at p (without its LF and one CR before it) and moves p past it.
std::string_view NextLine(const char*& p, const char* end) {
    const char* lf = Find(p, end, '\n');
    const char* lineEnd = lf ? lf : end;
    std::string_view line(p, size_t(lineEnd - p));
    p = lf ? lf + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view FirstLine(std::string_view text) {
    const char* p = text.data();
    return text.empty() ? text : NextLine(p, p + text.size());
}

bool IsHeaderLine(std::string_view line) {
    return line.substr(0, line.find('\t')) == kHeaderMarker;
}

// The field with every CR removed; copies into scratch only when there is one.
std::string_view WithoutCr(std::string_view field, std::string& scratch) {
    if (field.empty() || !std::memchr(field.data(), '\r', field.size())) return field;
    scratch.clear();
    for (char c : field)
        if (c != '\r') scratch.push_back(c);
    return scratch;
}

// The first tab or CR in [p, end), or end. Fields are short: one call per field, sixteen bytes
// a step, costs less than a library search for each of the two.
const char* FindTabOrCr(const char* p, const char* const end) noexcept {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, cr)));
        if (hits != 0) return p + __builtin_ctz(unsigned(hits));
        p += 16;
    }
#endif
    while (p != end && *p != '\t' && *p != '\r') ++p;
    return p;
}

// Calls visit(index, field) for each tab-separated field of fields, CRs removed, until visit
// returns false.
template <typename Visit>
void ForEachField(std::string_view fields, std::string& scratch, Visit&& visit) {
    const char* p = fields.data();
    const char* const end = p + fields.size();
    for (size_t i = 0;; ++i) {
        const char* fieldEnd = FindTabOrCr(p, end);
        std::string_view field(p, size_t(fieldEnd - p));
        if (fieldEnd != end && *fieldEnd == '\r') {  // rare: a CR inside the field
            const char* tab = Find(fieldEnd, end, '\t');
            fieldEnd = tab ? tab : end;
            field = WithoutCr(std::string_view(p, size_t(fieldEnd - p)), scratch);
        }
        if (!visit(i, field)) return;
        if (fieldEnd == end) return;
        p = fieldEnd + 1;
    }
}

// The reading state of one table block.
struct Block {
    int table = -1;          // -1 before any "%T", 0 for an unrecognised table
    std::vector<int> codes;  // column code of each "%F" position, 0 when not recognised
    size_t usedColumns = 0;  // positions past the last recognised column need not be split
};

void ReadTableLine(std::string_view fields, bool hasFields, Block& block, std::string& scratch,
                   XerParseResult& result) {
    std::string name;
    int id = 0;
    if (hasFields) {
        // A name line carries one name; should it carry more, the last recognised one wins.
        ForEachField(fields, scratch, [&](size_t, std::string_view field) {
            if (int found = xer::TableId(field)) id = found;
            name.assign(field);
            return true;
        });
    }
    block.table = id;
    block.codes.clear();
    block.usedColumns = 0;
    if (id != 0) return;
    for (const std::string& skipped : result.skippedTables)
        if (skipped == name) return;
    result.skippedTables.push_back(std::move(name));
}

void ReadFieldLine(std::string_view fields, Block& block, std::string& scratch) {
    ForEachField(fields, scratch, [&](size_t, std::string_view name) {
        int code = xer::ColumnCode(block.table, name);
        block.codes.push_back(code);
        if (code != 0) block.usedColumns = block.codes.size();
        return true;
    });
}

// A row whose every field is empty names nothing and sets nothing: a million of them must not
// become a million records.
bool IsEmptyRow(std::string_view fields) {
    return fields.find_first_not_of("\t\r") == std::string_view::npos;
}

// `set` is the sink's setter of the table (SetterFor), asked once per table; null sends each
// value to OnValue.
void ReadRowLine(std::string_view fields, bool hasFields, int table, const std::vector<int>& codes,
                 size_t usedColumns, XerSetter set, std::string& scratch, XerSink& sink) {
    if (!hasFields || IsEmptyRow(fields)) return;
    void* record = sink.OnRow(table);
    if (!record || usedColumns == 0) return;
    if (set) {
        ForEachField(fields, scratch, [&](size_t i, std::string_view value) {
            if (int code = codes[i]) set(record, code, value);
            return i + 1 < usedColumns;
        });
        return;
    }
    ForEachField(fields, scratch, [&](size_t i, std::string_view value) {
        if (int code = codes[i]) sink.OnValue(table, record, code, value);
        return i + 1 < usedColumns;
    });
}

// A marker line: "%" and one letter, then a tab or the end. Returns the letter, or 0 for any
// other line; `fields` takes what follows the tab. The end line may carry trailing blanks, as
// some exporters write it.
char Marker(std::string_view line, bool& hasFields, std::string_view& fields) {
    if (line.size() > 2 && line[0] == '%' && line[1] == 'E' &&
        line.find_first_not_of(" \t\r", 2) == std::string_view::npos)
        return 'E';
    if (line.size() < 2 || line[0] != '%' || (line.size() > 2 && line[2] != '\t')) return 0;
    hasFields = line.size() > 2;
    fields = hasFields ? line.substr(3) : std::string_view();
    return line[1];
}

// A piece of the text searched on one thread: its first NUL, and the starts of the lines that
// begin in it with "%" but not "%R" (where a run of rows may end), in text order.
struct ChunkMarks {
    const char* nul = nullptr;
    std::vector<const char*> lines;
    bool dense = false;  // more lines than kMaxMarks: those after the last kept were not kept
};

// Pieces per thread, taken in turn, so that a thread slowed by others' work holds no one up.
constexpr size_t kChunksPerThread = 4;
constexpr size_t kMinChunkBytes = size_t(256) << 10;
// Lines kept per piece: a text made of little but "%" lines must not make a list as large as
// itself. Normal files have a few per table.
constexpr size_t kMaxMarks = 4096;

// Whether the line at `line` (a line start) begins with "%" but not "%R".
bool IsMarkLine(const char* line, const char* textEnd) {
    return line != textEnd && *line == '%' && (line + 1 == textEnd || line[1] != 'R');
}

// Searches [from, to) of a text that ends at textEnd; a line starts after each LF.
void ScanChunk(const char* from, const char* const to, const char* const textEnd, ChunkMarks& out) {
    const auto lineAfter = [&](const char* lf) {
        if (out.dense || !IsMarkLine(lf + 1, textEnd)) return;
        if (out.lines.size() == kMaxMarks)
            out.dense = true;
        else
            out.lines.push_back(lf + 1);
    };
    const char* p = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; to - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        for (unsigned hits = unsigned(_mm_movemask_epi8(
                 _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, zero))));
             hits != 0; hits &= hits - 1) {
            const char* q = p + __builtin_ctz(hits);
            if (*q == '\0') {
                out.nul = q;
                return;
            }
            lineAfter(q);
        }
    }
#endif
    for (; p != to; ++p) {
        if (*p == '\0') {
            out.nul = p;
            return;
        }
        if (*p == '\n') lineAfter(p);
    }
}

// The start of the first row line in [from, to), or null.
const char* FirstRowLine(const char* from, const char* const to) {
    while (from < to) {
        const char* const start = from;
        bool hasFields = false;
        std::string_view fields;
        if (Marker(NextLine(from, to), hasFields, fields) == 'R') return start;
    }
    return nullptr;
}

// The end of the text before a last line that no LF ends, unless that line is the end line: the
// text was cut inside that line, and a value cut short reads as a wrong one ("2024-03-0", "12" of
// "1234"), so the line goes with the rest of what was cut.
const char* WithoutCutLine(const char* from, const char* end) {
    if (from == end || end[-1] == '\n') return end;
    const char* lineStart = end;
    while (lineStart != from && lineStart[-1] != '\n') --lineStart;
    const char* p = lineStart;
    bool hasFields = false;
    std::string_view fields;
    return Marker(NextLine(p, end), hasFields, fields) == 'E' ? end : lineStart;
}

}  // namespace

bool xer_parser::is_xer_file(const std::filesystem::path& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    char probe[kHeaderProbeBytes];
    size_t got = 0;
    while (got < sizeof probe) {
        const ssize_t n = ::read(fd, probe + got, sizeof probe - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    // The same cut of the first line as parse makes, so the two never disagree.
    return IsHeaderLine(FirstLine(TextPart(std::string_view(probe, got))));
}

XerParseResult xer_parser::parse(std::string_view bytes, XerSink& sink) {
    XerParseResult result;
    const std::string_view text = TextPart(bytes);
    if (text.empty()) return result;
    const char* p = text.data();
    const char* const end = p + text.size();
    std::string scratch;

    const std::string_view header = NextLine(p, end);
    if (!IsHeaderLine(header)) return result;
    ForEachField(header, scratch, [&](size_t i, std::string_view field) {
        sink.OnHeaderField(int(i) + 1, field);
        return true;
    });

    result.ok = true;
    const char* const rowsEnd = WithoutCutLine(p, end);
    Block block;
    XerSetter set = nullptr;
    while (p < rowsEnd) {
        bool hasFields = false;
        std::string_view fields;
        switch (Marker(NextLine(p, rowsEnd), hasFields, fields)) {
            case 'T':
                ReadTableLine(fields, hasFields, block, scratch, result);
                set = block.table > 0 ? sink.SetterFor(block.table) : nullptr;
                break;
            case 'F':
                if (block.table > 0 && hasFields) ReadFieldLine(fields, block, scratch);
                break;
            case 'R':
                if (block.table > 0)
                    ReadRowLine(fields, hasFields, block.table, block.codes, block.usedColumns,
                                set, scratch, sink);
                break;
            case 'E': return result;
            default: break;
        }
    }
    result.endsEarly = true;  // no "%E": what was read is kept, but a cut line
    return result;
}

XerSplit xer_parser::split(std::string_view bytes, XerSink& header, size_t partBytes,
                           unsigned threads, size_t chunkBytes) {
    XerSplit split;
    bytes = WithoutBom(bytes);
    if (bytes.empty()) return split;

    // The text is searched in pieces on several threads for its first NUL and for the lines that
    // may end a run of rows; the rest of the walk visits those few lines only.
    const char* const begin = bytes.data();
    const char* const bytesEnd = begin + bytes.size();
    threads = std::max(threads, 1u);
    if (chunkBytes == 0)
        chunkBytes =
            std::max(kMinChunkBytes, bytes.size() / (size_t(threads) * kChunksPerThread) + 1);
    const size_t chunkCount = (bytes.size() - 1) / chunkBytes + 1;
    std::vector<ChunkMarks> chunks(chunkCount);
    std::atomic<size_t> next{0};
    ForChunks(
        threads, std::min<size_t>(threads, chunkCount),
        [&](size_t, size_t) {
            for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < chunkCount;) {
                const char* from = begin + k * chunkBytes;
                ScanChunk(from, from + std::min(chunkBytes, size_t(bytesEnd - from)), bytesEnd,
                          chunks[k]);
            }
        },
        1);
    // The text ends at the first NUL: lines of the pieces after it are not looked at.
    const char* end = bytesEnd;
    size_t searched = chunkCount;
    for (size_t k = 0; k < chunkCount; ++k)
        if (chunks[k].nul) {
            end = chunks[k].nul;
            searched = k + 1;
            break;
        }
    if (end == begin) return split;

    const char* p = begin;
    std::string scratch;
    const std::string_view first = NextLine(p, end);
    if (!IsHeaderLine(first)) return split;
    ForEachField(first, scratch, [&](size_t i, std::string_view field) {
        header.OnHeaderField(int(i) + 1, field);
        return true;
    });

    // Runs of rows become parts, cut where a table, column or end line comes, or where a part
    // has grown to partBytes; lines before a run's first row line belong to no part.
    split.result.ok = true;
    partBytes = std::max<size_t>(partBytes, 1);
    Block block;
    bool columnsChanged = true;
    const auto cutRows = [&](const char* from, const char* const to) {
        if (block.table <= 0) return;
        while (from < to) {
            const char* const start = FirstRowLine(from, to);
            if (!start) return;
            const char* cut = to;
            if (size_t(to - start) > partBytes) {
                const char* lf = Find(start + partBytes - 1, to, '\n');
                cut = lf ? lf + 1 : to;
            }
            if (columnsChanged) {
                split.columns.push_back({block.codes, block.usedColumns});
                columnsChanged = false;
            }
            split.parts.push_back({block.table, split.columns.size() - 1,
                                   std::string_view(start, size_t(cut - start))});
            from = cut;
        }
    };
    const char* const rowsEnd = WithoutCutLine(p, end);
    const char* rowsStart = p;
    // False once the end line is read.
    const auto visit = [&](const char* const lineStart) {
        const char* lineEnd = lineStart;
        bool hasFields = false;
        std::string_view fields;
        const char marker = Marker(NextLine(lineEnd, rowsEnd), hasFields, fields);
        if (marker != 'T' && marker != 'F' && marker != 'E') return true;  // a stray among rows
        cutRows(rowsStart, lineStart);
        rowsStart = lineEnd;
        switch (marker) {
            case 'T':
                ReadTableLine(fields, hasFields, block, scratch, split.result);
                columnsChanged = true;
                return true;
            case 'F':
                if (block.table > 0 && hasFields) {
                    ReadFieldLine(fields, block, scratch);
                    columnsChanged = true;
                }
                return true;
            default: return false;
        }
    };
    // True once the end line is read.
    const auto walk = [&] {
        for (size_t k = 0; k < searched; ++k) {
            for (const char* const lineStart : chunks[k].lines) {
                if (lineStart >= rowsEnd) return false;
                if (!visit(lineStart)) return true;
            }
            if (!chunks[k].dense) continue;
            // The lines past those a piece kept are found here, one line end at a time.
            const char* const chunkEnd = std::min(begin + (k + 1) * chunkBytes, end);
            for (const char* lf = Find(chunks[k].lines.back(), chunkEnd, '\n'); lf;
                 lf = Find(lf + 1, chunkEnd, '\n')) {
                const char* const lineStart = lf + 1;
                if (lineStart >= rowsEnd) return false;
                if (IsMarkLine(lineStart, bytesEnd) && !visit(lineStart)) return true;
            }
        }
        return false;
    };
    if (walk()) return split;
    cutRows(rowsStart, rowsEnd);
    split.result.endsEarly = true;  // no "%E": what was read is kept, but a cut line
    return split;
}

size_t xer_parser::line_count(const XerRowPart& part) noexcept {
    const char* p = part.rows.data();
    const char* const end = p + part.rows.size();
    size_t lines = 0;
#if defined(__SSE2__)
    // Byte counters of LFs, summed before any can pass 255.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i counts = zero;
        for (int n = 0; n < 255 && end - p >= 16; ++n, p += 16)
            counts = _mm_sub_epi8(
                counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
        const __m128i sums = _mm_sad_epu8(counts, zero);
        lines += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; p != end; ++p) lines += *p == '\n';
    return lines + (p != part.rows.data() && p[-1] != '\n');
}

void xer_parser::read_rows(const XerSplit& split, const XerRowPart& part, XerSink& sink) {
    const XerColumns& columns = split.columns[part.layout];
    const char* p = part.rows.data();
    const char* const end = p + part.rows.size();
    const XerSetter set = sink.SetterFor(part.table);
    std::string scratch;
    while (p < end) {
        bool hasFields = false;
        std::string_view fields;
        if (Marker(NextLine(p, end), hasFields, fields) == 'R')
            ReadRowLine(fields, hasFields, part.table, columns.codes, columns.used, set, scratch,
                        sink);
    }
}

XerParseResult xer_parser::parse_file(const std::filesystem::path& path, XerSink& sink) {
    InMemoryFile file;
    if (!file.Open(path)) return {};
    XerParseResult result = parse(file.Bytes(), sink);
    if (file.CutShort()) result.endsEarly = true;
    return result;
}

}  // namespace kestrel::document
