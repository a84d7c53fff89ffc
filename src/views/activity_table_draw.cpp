// Painting of the activity table: the rows that intersect the client area, then the header over
// them at the top of the visible area.
#include "views/activity_table.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/task_record.h"
#include "views/activity_table_bands.h"
#include "views/cell_cursor.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kCellFormat = kTextSingleLine | kTextVCenter;
constexpr uint32_t kTitleFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
constexpr uint32_t kCaptionFormat = kTextSingleLine | kTextWordEllipsis;
constexpr uint32_t kNotesField = 119;

const document::FieldDef* ActivityField(document::Document* document, uint32_t fieldId) {
    return document && document->fields ? document->fields->FindActivityField(fieldId) : nullptr;
}

}  // namespace

std::wstring ActivityTableView::CellText(Row& row, uint32_t fieldId) {
    std::wstring text = row.GetColumnValue(int(fieldId))->to_string();
    if (fieldId == kNotesField && IsHtmlNote(text)) text = ConvertNoteText(text);
    return text;
}

void ActivityTableView::Draw(const RectF& client) {
    Layout* layout = GetLayout();
    if (!GetDocument() || !layout || !layout->GetColumns()) return;
    DrawRows(client);
    DrawHeader(client);
}

void ActivityTableView::LayOutRowBounds() {
    const float header = GetHeaderHeight();
    const float height = GetRowHeight();
    const std::vector<float> edges = ColumnEdges(GetLayout(), m_scale);
    const float width = edges.empty() ? 0.0f : edges.back();
    const auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetBounds({0.0f, header + float(i) * height + 1.0f, width, height - 1.0f});
    // The column bodies too, so the cell cursor is right before the header is painted again.
    const float body = GetContentHeight() - header;
    for (size_t j = 0; j + 1 < edges.size(); ++j) {
        if (Column* column = GetLayout()->GetColumn(uint32_t(j)))
            column->SetHeaderRect({edges[j], header, edges[j + 1] - edges[j], body});
    }
}

void ActivityTableView::DrawEdgeMark(int column, float x, float right, float y) {
    Canvas& canvas = GetCanvas();
    const float height = GetRowHeight();
    if (column == m_header.ResizeColumn())
        canvas.DrawLine(kSolid, Color::Blue, right, y, right, y + height, 2.0f);
    else if (column == m_header.DropTarget())
        canvas.DrawLine(kSolid, Color::Blue, x, y, x, y + height, 2.0f);
    else
        canvas.DrawLine(kSolid, Color::Grey200, right, y, right, y + height, 1.0f);
}

void ActivityTableView::DrawRows(const RectF& client) {
    Canvas& canvas = GetCanvas();
    Layout* layout = GetLayout();
    const auto& rows = GetVisibleRows().rows;
    const float header = GetHeaderHeight();
    const float height = GetRowHeight();
    const float ox = float(canvas.GetOriginX());
    const float oy = float(canvas.GetOriginY());
    const std::vector<float> edges = ColumnEdges(GetLayout(), m_scale);
    const float width = edges.empty() ? 0.0f : edges.back();

    // Every row's bounds are laid out by each rebuild; the drawn ones are brought up to date
    // here, so a paint touches only the rows it draws.
    const RowRange range = VisibleRowRange(rows.size(), header, height, oy, client.height);
    const ColumnRange columns = VisibleColumnRange(edges, ox, client.width);

    const bool printing = canvas.IsPrinting();
    const bool grouped = HasGrouping();
    GroupSortBy* sorting = layout->GetGroupSortBy();
    const float indent = 20.0f * m_scale;

    float lastBottom = header;
    for (size_t i = range.first; i < range.end; ++i) {
        Row& row = *rows[i];
        const float y = header + float(i) * height;
        row.SetBounds({0.0f, y + 1.0f, width, height - 1.0f});
        lastBottom = y + height;
        const bool highlighted = row.IsSelected() && !printing;
        if (highlighted) canvas.FillRect(Color::SkyBlue, 0.0f, y, width, height);

        const int level = row.GetLevel();
        if (grouped && sorting) {
            auto& levels = sorting->Levels();
            for (int k = 0; k < level && size_t(k) < levels.size(); ++k) {
                if (!levels[size_t(k)]) continue;
                const float x = indent * float(k);
                if (!highlighted)
                    canvas.FillRect(levels[size_t(k)]->GetBackColor(), x, y, indent, height);
                canvas.DrawLine(kSolid, Color::Grey200, x, y, x, y + height, 1.0f);
            }
        }

        if (row.IsGroupRow()) {
            if (sorting) DrawGroupRow(row, y, highlighted, edges, columns);
        } else if (row.IsActivityRow()) {
            DrawActivityRow(row, int32_t(i), y, highlighted, edges, columns);
        }

        if (grouped) {
            const Row* above = i > 0 ? rows[i - 1] : nullptr;
            float from = indent * float(level);
            if (row.IsGroupRow() && above &&
                (above->IsGroupRow() || (above->IsActivityRow() && above->GetLevel() < level)))
                from = indent * float(level - 1);
            canvas.DrawLine(kSolid, Color::Grey200, from, y, width, y, 1.0f);
            canvas.DrawLine(kSolid, Color::Grey200, indent * float(level), y + height, width,
                            y + height, 1.0f);
        }
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, header, width, header, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, lastBottom, width, lastBottom, 1.0f);
}

void ActivityTableView::DrawGroupRow(Row& row, float y, bool highlighted,
                                     const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    document::Document* document = GetDocument();
    GroupSortBy& sorting = *layout.GetGroupSortBy();
    const float height = GetRowHeight();
    const float width = edges.back();
    const int level = row.GetLevel();
    const float x0 = 20.0f * m_scale * float(level);
    const int codePage = int(document->text_code_page);

    const Color saved = m_groupFont->GetColor();
    const GroupLevel* style = nullptr;
    if (level >= 1 && size_t(level - 1) < sorting.Levels().size())
        style = sorting.Levels()[size_t(level - 1)].get();
    if (style) {
        m_groupFont->SetColor(style->GetTextColor());
        if (!highlighted) canvas.FillRect(style->GetBackColor(), x0, y, width - x0, height);
    }
    const Color textColor = highlighted ? Color::White : m_groupFont->GetColor();

    // The title spans the following columns as long as they show no band total.
    float titleWidth = edges.size() > 1 ? edges[1] - x0 : 0.0f;
    const int count = int(edges.size()) - 1;
    for (int j = 1; j < count; ++j) {
        const Column* column = layout.GetColumn(uint32_t(j));
        const document::FieldDef* def = column ? ActivityField(document, column->FieldId()) : nullptr;
        if (def && def->SummaryKind() != 0) break;
        titleWidth += edges[size_t(j) + 1] - edges[size_t(j)];
    }
    canvas.DrawTextColored(*m_groupFont, textColor, kTitleFormat, codePage, BandTitle(row), x0, y,
                           titleWidth, height);

    if (row.HasChildren()) {
        const RectF box = ToggleBoxAt(row.GetLevel(), y, m_scale);
        row.SetToggleBox(box);
        DrawToggleGlyph(canvas, box, row.IsExpanded(), m_groupFont->GetColor(), m_scale);
    }

    for (int j = columns.first; j < columns.end; ++j) {
        const float x = edges[size_t(j)];
        const float right = edges[size_t(j) + 1];
        DrawCursorFrame(row, j);
        if (j != 0) {
            const Column* column = layout.GetColumn(uint32_t(j));
            if (column) {
                const uint32_t field = column->FieldId();
                const int page = document::IsEncodedTextField(field) ? codePage : 0;
                canvas.DrawTextColored(*m_groupFont, textColor, kCellFormat, page,
                                       row.GetColumnValue(int(field))->to_string(),
                                       x + 5.0f * m_scale, y, right - x - 5.0f * m_scale, height);
            }
        }
        DrawEdgeMark(j, x, right, y);
    }
    canvas.DrawLine(kSolid, Color::Grey200, width, y, width, y + height, 1.0f);
    m_groupFont->SetColor(saved);
}

void ActivityTableView::DrawCursorFrame(const Row& row, int column) {
    Canvas& canvas = GetCanvas();
    if (canvas.IsPrinting() || !row.IsSelected()) return;
    if (m_cellCursor->GetColumn() != column ||
        int64_t(m_cellCursor->GetRowIndex()) != int64_t(row.GetVisibleIndex()))
        return;
    const RectF cell = m_cellCursor->GetCellRect();
    canvas.DrawRect(Color::Red, cell.x + 1.0f, cell.y, cell.width - 1.0f, cell.height, 1.0f);
    canvas.DrawRect(Color::Red, cell.x + 2.0f, cell.y + 1.0f, cell.width - 3.0f, cell.height - 2.0f,
                    1.0f);
}

void ActivityTableView::DrawActivityRow(Row& row, int32_t index, float y, bool highlighted,
                                        const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    document::Document* document = GetDocument();
    document::TaskRecord& task = *row.GetActivity();
    const float height = GetRowHeight();
    const float s = m_scale;
    const bool grouped = HasGrouping();
    const bool printing = canvas.IsPrinting();
    const bool progress = IsProgressMode();
    const int codePage = int(document->text_code_page);
    const int level = row.GetLevel();

    for (int j = columns.first; j < columns.end; ++j) {
        const Column* column = layout.GetColumn(uint32_t(j));
        const float x = edges[size_t(j)];
        const float right = edges[size_t(j) + 1];
        const float w = right - x;
        if (!column) continue;
        const uint32_t field = column->FieldId();
        float inset = 5.0f * s;
        if (j == 0) inset = 20.0f * s * float(level) + (grouped ? 20.0f * s : 0.0f);

        std::wstring pendingText;
        ActivityProgressSource::Pending pending = ActivityProgressSource::Pending::None;
        if (progress) {
            pending = m_progress->FindPending(task, field, pendingText);
            if (m_progress->IsFieldEditable(task, field)) {
                const bool cursorCell = m_cellCursor->GetColumn() == j &&
                                        int64_t(m_cellCursor->GetRowIndex()) == int64_t(index);
                DrawEditableCell(canvas, pending == ActivityProgressSource::Pending::Edited,
                                 pending == ActivityProgressSource::Pending::Imported, !printing && !cursorCell, x,
                                 y, w, height);
            }
        }
        DrawCursorFrame(row, j);

        std::wstring text = CellText(row, field);
        const int bitmap = IndicatorBitmap(field, text, highlighted);
        if (bitmap != 0) {
            const float cx = x + w * 0.5f;
            const float cy = y + height * 0.5f;
            canvas.DrawBitmap(bitmap, cx - 7.0f * s, cy - 7.0f * s, 14.0f * s, 14.0f * s);
        } else {
            const int page = document::IsEncodedTextField(field) ? codePage : 0;
            if (pending == ActivityProgressSource::Pending::None) {
                canvas.DrawTextColored(*m_cellFont,
                                       highlighted ? Color::White : m_cellFont->GetColor(),
                                       kCellFormat, page, text, x + inset, y, w - inset, height);
            } else {
                const std::wstring& shown = m_progress->HidesUpdates() ? text : pendingText;
                canvas.DrawText(*m_pendingFont, kCellFormat, page, shown, x + inset, y, w - inset,
                                height);
            }
        }
        DrawEdgeMark(j, x, right, y);
    }
    if (grouped) {
        const float gx = 20.0f * s * float(level);
        canvas.DrawLine(kSolid, Color::Grey200, gx, y, gx, y + height, 1.0f);
    }
}

void ActivityTableView::DrawHeader(const RectF& client) {
    (void)client;
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    document::Document* document = GetDocument();
    const float s = m_scale;
    const float header = GetHeaderHeight();
    const float top = float(canvas.GetOriginY());
    const std::vector<float> edges = ColumnEdges(GetLayout(), m_scale);
    const float width = edges.back();
    const float contentHeight = GetContentHeight();
    const int columns = int(edges.size()) - 1;
    const bool printing = canvas.IsPrinting();

    m_autoFilterButtons.clear();
    canvas.FillRect(Color::White, 0.0f, top, width, header);
    if (m_header.DropTarget() == columns)
        canvas.DrawLine(kSolid, Color::Blue, width, top, width, contentHeight, 2.0f);

    const float filterWidth = document->activity_auto_filter != 0 && !printing ? 20.0f * s : 0.0f;
    const SortBy* firstKey = nullptr;
    if (GroupSortBy* sorting = layout.GetGroupSortBy(); sorting && !sorting->SortBys().empty())
        firstKey = sorting->SortBys().front().get();

    for (int j = 0; j < columns; ++j) {
        Column* column = layout.GetColumn(uint32_t(j));
        const float x = edges[size_t(j)];
        const float r = edges[size_t(j) + 1];
        const float w = r - x;
        if (!column) continue;
        const uint32_t field = column->FieldId();
        if (j == m_header.DragSource() || (j == m_header.MovedColumn() && !printing))
            canvas.FillRect(Color::SkyBlue, x, top, w, header);
        if (j == m_header.ResizeColumn())
            canvas.DrawLine(kSolid, Color::Blue, r, top, r, contentHeight, 2.0f);
        else if (j == m_header.DropTarget())
            canvas.DrawLine(kSolid, Color::Blue, x, top, x, contentHeight, 2.0f);
        else
            canvas.DrawLine(kSolid, Color::Grey100, r, top, r, top + header, 1.0f);
        if (filterWidth > 0.0f) canvas.FillRect(Color::Grey240, r - filterWidth, top, filterWidth, header);

        const bool sorted = firstKey && firstKey->fieldId == field;
        const float captionRoom = w - filterWidth - (sorted ? 20.0f : 7.0f) * s;
        canvas.DrawText(*m_headerFont, kCaptionFormat, field > 100000 ? int(document->text_code_page) : 0,
                        column->GetCaption(0), x + 5.0f * s, top + 5.0f * s, captionRoom, header);
        if (sorted)
            DrawSortMark(canvas, r - filterWidth, top + header / 2.0f, firstKey->descending != 0, s);
        if (filterWidth > 0.0f) {
            canvas.DrawLine(kSolid, Color::Grey100, r - filterWidth, top, r - filterWidth,
                            top + header, 1.0f);
            const float side = 16.0f * s;
            canvas.DrawBitmapStretched(
                column->HasAutoFilter() ? 325 : 326,
                {r - filterWidth + (filterWidth - side) / 2.0f, top + (header - side) / 2.0f, side,
                 side},
                {16.0f, 16.0f});
        }
        column->SetHeaderRect({x, header, w, contentHeight - header});
        m_autoFilterButtons.push_back({{r - filterWidth, top, filterWidth, header}, field});
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, top, width, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, top + header, width, top + header, 1.0f);
}

}  // namespace kestrel::view
