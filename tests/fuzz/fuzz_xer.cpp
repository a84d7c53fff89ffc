// libFuzzer entry: any bytes must parse without fault, everything handed to the sink must be a
// clean field of a recognised table and column, and what loads must link, derive and answer every
// field of every record; read in small parts on several threads, it must load the same, and its
// parts must not depend on the pieces the search for them was cut into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "loading/xer/read_every_field.h"
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#include "model/document_dump.h"

namespace {

using kestrel::document::XerSink;
namespace xer = kestrel::document::xer;

// A clean field holds no line break and no tab.
bool Clean(std::string_view bytes) {
    return bytes.find_first_of("\r\n\t") == std::string_view::npos;
}

class CheckingSink : public XerSink {
public:
    void OnHeaderField(int position, std::string_view bytes) override {
        if (position != ++m_lastHeader || !Clean(bytes)) std::abort();
        if (position == 1 && bytes != "ERMHDR") std::abort();
    }
    void* OnRow(int tableId) override {
        if (tableId < 1 || tableId > xer::kTableCount) std::abort();
        m_table = tableId;
        // Every other row is refused, as a sink may do.
        return (++m_rows % 2) ? &m_rows : nullptr;
    }
    void OnValue(int tableId, void* record, int fieldCode, std::string_view bytes) override {
        if (tableId != m_table || record != &m_rows) std::abort();
        if (fieldCode < 1 || fieldCode > xer::ColumnCount(tableId) || !Clean(bytes)) std::abort();
    }

private:
    int m_lastHeader = 0;
    int m_table = 0;
    long m_rows = 0;
};

// The parts of two splits are the same places of the text, of the same tables and columns.
bool SameParts(const kestrel::document::XerSplit& a, const kestrel::document::XerSplit& b) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckingSink sink;
    const auto result = kestrel::document::xer_parser::parse(bytes, sink);
    for (const auto& name : result.skippedTables)
        if (xer::TableId(name) != 0 || !Clean(name)) std::abort();

    // The whole loader, as opening a file runs it.
    kestrel::document::Document_xer doc;
    if (doc.LoadFromText(bytes) != result.ok) std::abort();  // the reader alone decides
    kestrel::document::Document_xer parts;
    parts.SetParseThreads(3, 16);
    if (parts.LoadFromText(bytes) != result.ok) std::abort();
    CheckingSink oneHeader;
    CheckingSink piecesHeader;
    const auto one = kestrel::document::xer_parser::split(bytes, oneHeader, 16, 1, size + 1);
    const auto pieces = kestrel::document::xer_parser::split(bytes, piecesHeader, 16, 3, 5);
    if (!SameParts(one, pieces)) std::abort();
    if (!result.ok) return 0;
    if (DumpDocument(parts) != DumpDocument(doc)) std::abort();
    kestrel::document::ReadEveryField(doc);
    return 0;
}
