/*
 * Writes a document out as text lines through a callback, table by table in a fixed order. For
 * each record, DumpTable walks the catalogue's fields of the given tables, asks the record for
 * each value by field id, and has AppendText escape and encode the result. The document's field
 * catalogue must exist before the call, since it decides which fields appear and in what order.
 */
#include "model/document_dump.h"

#include <algorithm>

#include "catalogue/field_catalog.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

// Tabs and line ends are escaped so that a record stays one line; the runs between them are
// encoded whole.
void AppendText(std::string& out, std::wstring_view text) {
    // With no separator left, find_first_of gives npos, which min turns into the text's size,
    // ending the loop. For "a", tab, "b", cut is 1 both times: the first pass writes a\t and drops
    // two characters, the second writes b and returns.
    for (;;) {
        const size_t cut = std::min(text.find_first_of(L"\t\n\r"), text.size());
        out += ToUtf8(text.substr(0, cut));
        if (cut == text.size()) return;
        out += text[cut] == L'\t' ? "\\t" : text[cut] == L'\n' ? "\\n" : "\\r";
        text.remove_prefix(cut + 1);
    }
}

void AppendName(std::string& out, const FieldDef& f) {
    if (f.XerNameView().empty())
        out += std::to_string(f.FieldId());
    else
        out += f.XerNameView();
}

template <class List, class Answer>
void DumpTable(const Document& doc, const char* table, const List& records,
               std::initializer_list<FieldTable> tables, Answer answer,
               const std::function<void(std::string_view)>& line) {
    // One buffer serves all records, so the view passed to `line` holds only during that call.
    std::string out;
    for (const auto& r : records) {
        out.assign(table);
        for (FieldTable t : tables) {
            for (const FieldDef& f : doc.fields->Fields(t)) {
                out.push_back('\t');
                AppendName(out, f);
                out.push_back('=');
                // The answer is dereferenced unchecked: `answer` must return a value object for
                // every catalogue id, never null.
                AppendText(out, answer(*r, int(f.FieldId()))->to_string());
            }
        }
        out.push_back('\n');
        line(out);
    }
}

}  // namespace

void DumpDocument(Document& doc, const std::function<void(std::string_view)>& line) {
    const auto column = [](auto& r, int id) { return r.GetColumnValue(id); };
    // WBS nodes before projects: a project's roll-ups read its nodes' values.
    DumpTable(doc, "PROJWBS", doc.wbs, {FieldTable::Wbs}, column, line);
    DumpTable(doc, "PROJECT", doc.projects, {FieldTable::Project}, column, line);
    DumpTable(doc, "TASK", doc.activities, {FieldTable::Activity}, column, line);
    DumpTable(doc, "RSRC", doc.resources, {FieldTable::Resource}, column, line);
    DumpTable(doc, "TASKRSRC", doc.assignments, {FieldTable::Assignment}, column, line);
    // Predecessor fields come first, then successor fields, on the same line.
    DumpTable(
        doc, "TASKPRED", doc.relationships, {FieldTable::Predecessor, FieldTable::Successor},
        [](RelationshipRecord& r, int id) { return r.GetValue(id); }, line);
}

std::string DumpDocument(Document& doc) {
    std::string all;
    // Appending copies the text before DumpTable overwrites its buffer.
    DumpDocument(doc, [&](std::string_view line) { all += line; });
    return all;
}

}  // namespace kestrel::document
