// The assignment table's clipboard text: the columns of each row, repeated on each of its lines,
// then the spreadsheet's field and its period values.
#include <algorithm>

#include "layouts/layout.h"
#include "model/document.h"
#include "views/assignment_table.h"
#include "views/spreadsheet_view.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kUsageCategory = 6;

}  // namespace

std::wstring AssignmentTableView::GetText() {
    Layout* layout = GetLayout();
    document::Document* document = GetDocument();
    if (!layout || !document) return {};
    const int32_t fields = std::max(layout->GetSpreadsheetColumnCount(), 0);

    // The spreadsheet's part (the field's caption, then its periods) is in the header and in every
    // line, or in neither: with no spreadsheet beside the table, or no field to show, each row is
    // one line of its columns.
    const bool withSheet = m_spreadsheet && fields > 0;
    std::vector<int64_t> periods;
    if (withSheet) periods = m_spreadsheet->ExportPeriods();
    const int32_t unit = withSheet ? m_spreadsheet->GetUnit() : 0;

    // Cells are joined by TAB, none after the last: the spreadsheet's part follows the columns
    // after one, when there are columns.
    const ColumnList& columns = MainColumns(*layout);
    const wchar_t* const sheetAfter = columns.empty() ? L"" : L"\t";
    std::wstring text = ClipboardCaptions(columns, *document, Style().captionCategory);
    if (withSheet) {
        text += sheetAfter;
        text += L"Spreadsheet Field";
        for (int64_t p : periods) text += L'\t' + ClipboardCell(s_date(p).to_string());
    }
    text += L'\n';

    const auto& rows = GetVisibleRows().rows;
    const int32_t lines = withSheet ? fields : 1;
    const auto cellText = [this](Row& row, uint32_t field) { return CellText(row, field); };
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = *rows[i];
        const std::wstring columnsText = ClipboardCells(columns, *document, row, cellText);
        for (int32_t k = 0; k < lines; ++k) {
            if (i > 0 || k > 0) text += L'\n';
            text += columnsText;
            if (!withSheet) continue;
            text += sheetAfter;
            Column* field = layout->GetSpreadsheetColumn(uint32_t(k));
            if (!field) {
                text.append(periods.size(), L'\t');
                continue;
            }
            text += ClipboardCell(field->GetCaption(kUsageCategory));
            for (int64_t p : periods) {
                // Read at once: a band's period total lives only until the next one is asked for.
                text += L'\t' + ClipboardCell(row.GetTimephasedValue(int(field->FieldId()),
                                                                     s_date(p), uint32_t(unit))
                                                  ->to_string());
            }
        }
    }
    return text;
}

}  // namespace kestrel::view
