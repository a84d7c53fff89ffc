#pragma once
// Finds the header, table blocks, column names and row values of XER text and hands them to an
// XerSink; it creates nothing itself.
//
//   if (!xer_parser::is_xer_file(path)) return;
//   XerParseResult read = xer_parser::parse_file(path, document);
//   if (!read.ok) ...  // unreadable or not XER: the sink may hold a partial load
//   if (read.endsEarly) ...  // no "%E" line: the sink holds every row the text had
//
// Lines end at LF; one CR before it is dropped, and any other CR is removed from the field that
// holds it. Fields are split at every tab, so a line ending in a tab gives an empty last field.
// The text ends at the first NUL byte. The views handed to the sink live only during the call.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "loading/xer/xer_sink.h"

namespace kestrel::document {

/// What a parse reports besides what it handed to the sink.
struct XerParseResult {
    bool ok = false;  ///< a header line was read: everything after it went to the sink
    /// ok, but the text ended without a "%E" line (an export or a copy cut short); a last line
    /// with no line end, which the cut went through, was not read
    bool endsEarly = false;
    std::vector<std::string> skippedTables;  ///< unrecognised table names, once each, in file order
};

/// A run of row lines of one known table, read by one column layout; parts of one file can be
/// read on different threads, each into a sink of its own.
struct XerRowPart {
    int table = 0;
    size_t layout = 0;      ///< index into XerSplit::columns
    std::string_view rows;  ///< whole lines, the last one's LF included when it has one
};

/// The column codes of a "%F" line (0 for an unknown column) and how many of them a row needs.
struct XerColumns {
    std::vector<int> codes;
    size_t used = 0;
};

/// A file cut into row parts at table and line boundaries, in file order.
struct XerSplit {
    XerParseResult result;
    std::vector<XerColumns> columns;
    std::vector<XerRowPart> parts;
};

/// The XER reader; stateless, every operation is static.
class xer_parser {
public:
    /// True when the first field of the file's first line is exactly "ERMHDR".
    static bool is_xer_file(const std::filesystem::path& path);
    /// Walks XER text in place; the bytes must outlive the call only.
    static XerParseResult parse(std::string_view bytes, XerSink& sink);
    /// Reads the header into the sink and cuts the rows into parts of about `partBytes` (never a
    /// line apart); reading every part in order with read_rows hands a sink what parse would.
    /// The text is searched for its table and column lines on up to `threads` threads, in pieces
    /// of `chunkBytes` (0: sized from the text and the threads); the parts do not depend on either.
    static XerSplit split(std::string_view bytes, XerSink& header, size_t partBytes,
                          unsigned threads = 1, size_t chunkBytes = 0);
    /// The lines of a part: at least as many as the records it makes, and seldom more.
    static size_t line_count(const XerRowPart& part) noexcept;
    /// Hands the rows of one part to a sink.
    static void read_rows(const XerSplit& split, const XerRowPart& part, XerSink& sink);
    /// Reads the file into memory and parses it; a file that cannot be read fails.
    static XerParseResult parse_file(const std::filesystem::path& path, XerSink& sink);
};

}  // namespace kestrel::document
