#include "loading/xer/xer_parser.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "loading/xer/mapped_file.h"
#include "loading/xer/xer_dictionary.h"

namespace kestrel::document {
namespace {

constexpr std::string_view kHeaderMarker = "ERMHDR";
// Enough for the first field of any header line; a longer first field is not "ERMHDR" anyway.
constexpr size_t kHeaderProbeBytes = 4096;

const char* Find(const char* from, const char* end, char c) {
    if (from == end) return nullptr;  // memchr wants a valid pointer even for no bytes
    return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
}

// Everything before the first NUL byte, after a UTF-8 byte-order mark that some editors and
// exporters put first: the text of the file.
std::string_view TextPart(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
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

XerSplit xer_parser::split(std::string_view bytes, XerSink& header, size_t partBytes) {
    XerSplit split;
    const std::string_view text = TextPart(bytes);
    if (text.empty()) return split;
    const char* p = text.data();
    const char* const end = p + text.size();
    std::string scratch;

    const std::string_view first = NextLine(p, end);
    if (!IsHeaderLine(first)) return split;
    ForEachField(first, scratch, [&](size_t i, std::string_view field) {
        header.OnHeaderField(int(i) + 1, field);
        return true;
    });

    // The same walk as parse, handing no row on: runs of rows become parts, cut where a marker
    // line changes the table or its columns, or where a part has grown to partBytes.
    split.result.ok = true;
    Block block;
    bool columnsChanged = true;
    const char* partStart = nullptr;
    size_t rowLines = 0;
    const auto closePart = [&](const char* at) {
        if (!partStart) return;
        if (columnsChanged) {
            split.columns.push_back({block.codes, block.usedColumns});
            columnsChanged = false;
        }
        split.parts.push_back({block.table, split.columns.size() - 1,
                               std::string_view(partStart, size_t(at - partStart)), rowLines});
        partStart = nullptr;
        rowLines = 0;
    };
    const char* const rowsEnd = WithoutCutLine(p, end);
    while (p < rowsEnd) {
        const char* const lineStart = p;
        bool hasFields = false;
        std::string_view fields;
        const char marker = Marker(NextLine(p, rowsEnd), hasFields, fields);
        switch (marker) {
            case 'T':
            case 'F':
            case 'E': closePart(lineStart); break;
            default: break;
        }
        switch (marker) {
            case 'T':
                ReadTableLine(fields, hasFields, block, scratch, split.result);
                columnsChanged = true;
                break;
            case 'F':
                if (block.table > 0 && hasFields) {
                    ReadFieldLine(fields, block, scratch);
                    columnsChanged = true;
                }
                break;
            case 'R':
                if (block.table > 0 && !partStart) partStart = lineStart;
                if (partStart) ++rowLines;
                if (partStart && size_t(p - partStart) >= partBytes) closePart(p);
                break;
            case 'E': return split;
            default: break;
        }
    }
    closePart(p);
    split.result.endsEarly = true;  // no "%E": what was read is kept, but a cut line
    return split;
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
    MappedFile file;
    if (!file.Open(path)) return {};
    return parse(file.Bytes(), sink);
}

}  // namespace kestrel::document
