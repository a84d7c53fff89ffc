#pragma once
// What the picture of a table painted through the wx back end must show, for the table tests of
// this folder.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>

#include "layouts/layout.h"
#include "picture_checks.h"
#include "views/view.h"

namespace kestrel::view {

/// The row's text band in the picture: its top and bottom pixel rows, inside the grid lines.
inline wxRect RowBand(TableView& table, const Row& row, float x, float width) {
    const float top = table.GetHeaderHeight() + float(row.GetVisibleIndex()) * table.GetRowStep();
    return {int(x) + 1, int(top) + 2, int(width) - 2, int(table.GetRowStep()) - 4};
}

/// What the picture of a table must show: every column's caption; each band in its level's
/// colour with its title; on every other row each cell's value where the record has one and
/// nothing where it has none, the first column indented by the row's level; the selected row
/// sky blue to the table's right end; and nothing right of the table.
inline void ExpectTableShows(const wxImage& image, TableView& table, Layout& layout) {
    const int header = int(table.GetHeaderHeight());
    const int right = int(table.GetContentWidth());
    uint32_t columns = 0;
    while (layout.GetColumn(columns)) ++columns;
    ASSERT_GT(columns, 1u);
    for (uint32_t c = 0; c < columns; ++c) {
        const RectF cell = layout.GetColumn(c)->GetHeaderRect();
        EXPECT_TRUE(wxtest::HasInk(image, {int(cell.x) + 2, 2, int(cell.width) - 4, header - 4}))
            << "caption of column " << c;
    }
    GroupSortBy* grouping = layout.GetGroupSortBy();
    for (Row* row : table.GetVisibleRows().rows) {
        SCOPED_TRACE("row " + std::to_string(row->GetVisibleIndex()));
        const wxRect band = RowBand(table, *row, 0.0f, float(right));
        const int middle = band.y + band.height / 2;
        if (row->IsSelected()) {
            EXPECT_EQ(wxtest::ColourAt(image, right - 3, middle), wxColour(51, 153, 255));
            continue;
        }
        if (row->IsGroupRow()) {
            ASSERT_NE(grouping, nullptr);
            ASSERT_LE(size_t(row->GetLevel()), grouping->Levels().size());
            const Color colour = grouping->Levels()[size_t(row->GetLevel()) - 1]->GetBackColor();
            EXPECT_EQ(wxtest::ColourAt(image, right - 3, middle),
                      wxColour(colour.red, colour.green, colour.blue));
            EXPECT_TRUE(wxtest::HasInk(image, band)) << "band title";
            continue;
        }
        for (uint32_t c = 0; c < columns; ++c) {
            const Column& column = *layout.GetColumn(c);
            const RectF x = column.GetHeaderRect();
            const wxRect ink = wxtest::InkIn(image, RowBand(table, *row, x.x, x.width));
            const bool hasValue = !row->GetColumnValue(int(column.FieldId()))->to_string().empty();
            EXPECT_EQ(!ink.IsEmpty(), hasValue) << "column " << c;
            if (c == 0 && hasValue) {
                EXPECT_GE(ink.x, 20 * row->GetLevel()) << "indent";
            }
        }
    }
    EXPECT_EQ(wxtest::ColourAt(image, right + 5, header / 2), *wxWHITE);
}

}  // namespace kestrel::view
