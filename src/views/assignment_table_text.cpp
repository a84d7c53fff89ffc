// The assignment table's clipboard text: the columns of each row, repeated on each of its lines,
// then the spreadsheet's field and its period values.
#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

#include "layouts/layout.h"
#include "model/document.h"
#include "views/assignment_table.h"
#include "views/clipboard_text.h"
#include "views/group_item.h"
#include "views/spreadsheet_view.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kUsageCategory = 6;

/// Appends `count` cells of the same text, each followed by a TAB.
void AppendRepeatedCell(std::string& line, size_t count, const std::wstring& cell) {
    if (cell.empty()) {
        line.append(count, '\t');
        return;
    }
    std::string text;
    ClipboardText::EncodeCell(text, cell);
    text += '\t';
    for (size_t i = 0; i < count; ++i) line += text;
}

/// Appends a cell and a TAB for each period. Of an assignment's cells, those outside the window
/// where its values change read alike and are read once for each side: most of a long sheet
/// lies outside it.
void AppendPeriodCells(std::string& line, Row& row, int fieldId,
                       const std::vector<int64_t>& periods, int32_t unit,
                       const UsageCells::Keys* keys) {
    size_t begin = 0;
    size_t end = periods.size();
    if (keys && row.IsAssignmentRow() && row.GetAssignment()) {
        const UsageCells cells(*row.GetAssignment(), fieldId, *keys);
        begin = cells.Begin();
        end = cells.End();
    }
    const auto read = [&](size_t i) {
        return row.GetTimephasedText(fieldId, s_date(periods[i]), uint32_t(unit));
    };
    if (begin > 0) AppendRepeatedCell(line, begin, read(0));
    for (size_t i = begin; i < end; ++i) {
        ClipboardText::EncodeCell(line, read(i));
        line += '\t';
    }
    if (end < periods.size()) AppendRepeatedCell(line, periods.size() - end, read(end));
}

}  // namespace

void AssignmentTableView::WriteText(ClipboardText& out) {
    Layout* layout = GetLayout();
    document::Document* document = GetDocument();
    if (!layout || !document) return;
    const int32_t fields = std::max(layout->GetSpreadsheetColumnCount(), 0);

    // The spreadsheet's part (the field's caption, then its periods) is in the header and in every
    // line, or in neither: with no spreadsheet beside the table, or no field to show, each row is
    // one line of its columns.
    const bool withSheet = m_spreadsheet && fields > 0;
    std::vector<int64_t> periods;
    if (withSheet) periods = m_spreadsheet->ExportPeriods();
    const int32_t unit = withSheet ? m_spreadsheet->GetUnit() : 0;

    // Every cell of this table's text, the last of a line included, is followed by a TAB: the
    // readers of the clipboard take its lines apart so.
    const ColumnList& columns = MainColumns(*layout);
    out.Append(ClipboardCaptions(columns, *document, Style().captionCategory));
    if (withSheet) {
        out.Append(L"Spreadsheet Field\t");
        for (int64_t p : periods) {
            out.AppendCell(s_date(p).to_string());
            out.Append(L'\t');
        }
    }
    out.Append(L'\n');

    // Values of assignments still being spread may change between two of their cells.
    std::optional<UsageCells::Keys> keys;
    if (withSheet && document->busy.load(std::memory_order_acquire) == 0)
        keys.emplace(periods, uint32_t(unit));
    const auto& rows = GetVisibleRows().rows;
    const int32_t lines = withSheet ? fields : 1;
    const auto cellText = [this](Row& row, uint32_t field) { return CellText(row, field); };
    std::string columnsText;
    std::string line;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = *rows[i];
        columnsText.clear();
        AppendClipboardCells(columnsText, columns, *document, row, cellText);
        if (!columns.empty()) columnsText += '\t';
        for (int32_t k = 0; k < lines; ++k) {
            line.clear();
            if (i > 0 || k > 0) line += '\n';
            line += columnsText;
            if (withSheet) {
                if (Column* field = layout->GetSpreadsheetColumn(uint32_t(k))) {
                    ClipboardText::EncodeCell(line, field->GetCaption(kUsageCategory));
                    line += '\t';
                    AppendPeriodCells(line, row, int(field->FieldId()), periods, unit,
                                      keys ? &*keys : nullptr);
                } else {
                    line.append(periods.size() + 1, '\t');
                }
            }
            out.AppendUtf8(line);
        }
    }
}

}  // namespace kestrel::view
