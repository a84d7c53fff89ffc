#pragma once
// What any bytes must give the XER text reader: a parse without fault that hands the sink only
// clean fields of recognised tables and columns, and a split whose parts do not depend on the
// pieces its search was cut into and, read in order, hand a sink exactly what the parse did.
// Aborts at the first fault, as a fuzz target must.
#include <cstdlib>
#include <string>
#include <string_view>

#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_parser.h"

namespace kestrel::fuzz {

// A clean field holds no line break and no tab.
inline bool Clean(std::string_view bytes) {
    return bytes.find_first_of("\r\n\t") == std::string_view::npos;
}

/// Checks every call and writes it down, so that two reads can be compared call for call.
class CheckingSink : public document::XerSink {
public:
    void OnHeaderField(int position, std::string_view bytes) override {
        if (position != ++m_lastHeader || !Clean(bytes)) std::abort();
        if (position == 1 && bytes != "ERMHDR") std::abort();
        m_log.append("H").append(bytes).push_back('\n');
    }
    void* OnRow(int tableId) override {
        if (tableId < 1 || tableId > document::xer::kTableCount) std::abort();
        m_table = tableId;
        m_log.append("R").append(std::to_string(tableId)).push_back('\n');
        // Every other row is refused, as a sink may do.
        return (++m_rows % 2) ? &m_rows : nullptr;
    }
    void OnValue(int tableId, void* record, int fieldCode, std::string_view bytes) override {
        if (tableId != m_table || record != &m_rows) std::abort();
        if (fieldCode < 1 || fieldCode > document::xer::ColumnCount(tableId) || !Clean(bytes))
            std::abort();
        m_log.append("V").append(std::to_string(fieldCode)).append(bytes).push_back('\n');
    }
    /// Every call so far; the header's apart, as a split reads it before the rows.
    const std::string& Log() const noexcept { return m_log; }

private:
    int m_lastHeader = 0;
    int m_table = 0;
    long m_rows = 0;
    std::string m_log;
};

// The parts of two splits are the same places of the text, of the same tables and columns.
inline bool SameParts(const document::XerSplit& a, const document::XerSplit& b) {
    if (a.result.ok != b.result.ok || a.result.endsEarly != b.result.endsEarly ||
        a.result.skippedTables != b.result.skippedTables || a.parts.size() != b.parts.size())
        return false;
    for (size_t k = 0; k < a.parts.size(); ++k) {
        const auto& p = a.parts[k];
        const auto& q = b.parts[k];
        if (p.table != q.table || p.rows.data() != q.rows.data() ||
            p.rows.size() != q.rows.size() ||
            a.columns[p.layout].codes != b.columns[q.layout].codes ||
            a.columns[p.layout].used != b.columns[q.layout].used)
            return false;
    }
    return true;
}

/// Runs the checks above on `bytes`, the pieces searched on `threads` threads; answers what the
/// parse reported.
inline document::XerParseResult CheckXerText(std::string_view bytes, unsigned threads) {
    using document::xer_parser;
    CheckingSink parsed;
    document::XerParseResult result = xer_parser::parse(bytes, parsed);
    for (const auto& name : result.skippedTables)
        if (document::xer::TableId(name) != 0 || !Clean(name)) std::abort();

    CheckingSink oneHeader;
    CheckingSink piecesHeader;
    const auto one = xer_parser::split(bytes, oneHeader, 16, 1, bytes.size() + 1);
    const auto pieces = xer_parser::split(bytes, piecesHeader, 16, threads, 5);
    if (!SameParts(one, pieces)) std::abort();
    if (one.result.ok != result.ok || one.result.endsEarly != result.endsEarly ||
        one.result.skippedTables != result.skippedTables)
        std::abort();
    // The parts read in order: what the parse handed on, call for call.
    for (const auto& part : one.parts) xer_parser::read_rows(one, part, oneHeader);
    if (oneHeader.Log() != parsed.Log()) std::abort();
    return result;
}

}  // namespace kestrel::fuzz
