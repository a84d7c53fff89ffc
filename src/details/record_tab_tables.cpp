/*
 * Lists the child records of a master row as a grid of text cells, with widths settled anew at
 * each paint. Each concrete table supplies its columns, one row per listed record (for prices,
 * five rows of one record) and the text of a cell; the base class does the measuring, drawing and
 * selecting. Draw first widens the columns into m_shown, then draws the rows and last the header,
 * which both read that array, so their lines agree. The step table has an extra pass before this
 * that fits its own column array to the pane.
 */
#include "details/record_tab_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "catalogue/field_ids.h"
#include "details/detail_common.h"
#include "details/record_lists.h"
#include "model/document.h"
#include "values/label_table.h"

namespace kestrel::view {
namespace {

std::wstring Text(const s_val& value) { return value.to_string(); }

}  // namespace

namespace {
// Takes the largest right edge, so the result does not depend on column order: edges at 200, 400
// and 600 give 600, and an empty span gives 0.
float RightEnd(std::span<const TabColumn> columns) {
    float width = 0.0f;
    for (const TabColumn& c : columns) width = std::max(width, c.left + c.width);
    return width;
}
}  // namespace

// Measured on Columns(), not on the widened copy, so widening cannot feed back into the content
// width. For the step table, Columns() is the array last set by FitColumns.
float RecordTabTableView::GetContentWidth() { return RightEnd(Columns()); }

float RecordTabTableView::ShownWidth() { return RightEnd(ShownColumns()); }

std::span<const TabColumn> RecordTabTableView::ShownColumns() const {
    const auto fixed = Columns();
    // Before the first paint m_shown is empty, so its size differs from the fixed columns and
    // those are used instead.
    return m_shown.size() == fixed.size() ? std::span<const TabColumn>(m_shown) : fixed;
}

void RecordTabTableView::WidenToTexts(float paneWidth) {
    // Texts cannot be measured without a surface; m_shown then keeps what the last paint left in
    // it.
    if (!GetCanvas().GetSurface()) return;
    const detail::TabTableMetrics& m = Metrics();
    const int codePage = detail::TextCodePage(GetDocument());
    const auto& rows = GetVisibleRows().rows;
    const auto fixed = Columns();
    std::vector<float> widths, needs;
    for (size_t i = 0; i < fixed.size(); ++i) {
        const TabColumn& c = fixed[i];
        // Starts from the caption, so a table without rows still makes room for its header. Code
        // page 0 goes with the caption because it comes from the label table, not from the file.
        float need = NeededWidth(*m.headerFont, GetLabel(c.labelId), 0);
        // The row's place r is passed on as the position, which the price table needs to know
        // which price the row stands for.
        for (size_t r = 0; r < rows.size(); ++r)
            need = std::max(need, NeededWidth(*m.cellFont, CellText(*rows[r], i, r),
                                              c.fileText ? codePage : 0));
        widths.push_back(c.width);
        needs.push_back(need);
    }
    widths = WidenColumns(widths, needs, paneWidth);
    // Copying the fixed columns anew carries over label and text kind, and makes each paint start
    // from the fixed widths instead of adding to the previous widening.
    m_shown.assign(fixed.begin(), fixed.end());
    float left = 0.0f;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        // Each left edge is the sum of the widths before it, since a widened column pushes the
        // later ones right: widths 200, 260 and 200 give edges 0, 200 and 460.
        m_shown[i].left = left;
        m_shown[i].width = widths[i];
        left += widths[i];
    }
}

void RecordTabTableView::Draw(const RectF& client) {
    // Must come before anything that reads ShownColumns(), or rows and header would use the widths
    // of the previous paint.
    WidenToTexts(client.width);
    const float width = ShownWidth();
    const float bottom = DrawRows(client, width);
    GetCanvas().DrawLine(kSolid, Color::Grey100, 0, bottom, width, bottom, 1);
    // Drawn after the rows, so that its white background covers any row parts lying under the
    // header.
    DrawHeader();
}

// Draws the right border and text of each cell in a row whose top is y. `index` reaches CellText
// as the position, and has to count rows the same way as the measuring loop in WidenToTexts.
void RecordTabTableView::DrawCells(Row& row, size_t index, float y, Color textColor) {
    Canvas& canvas = GetCanvas();
    const detail::TabTableMetrics& m = Metrics();
    const float h = m.rowHeight;
    const int codePage = detail::TextCodePage(GetDocument());
    const auto columns = ShownColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const TabColumn& c = columns[i];
        canvas.DrawLine(kSolid, Color::Grey100, c.left + c.width, y, c.left + c.width, y + h, 1);
        // Only columns marked as file text are drawn in the document's code page; labels and
        // formatted values use 0.
        DrawCellText(*m.cellFont, textColor, c.fileText ? codePage : 0, CellText(row, i, index),
                     c.left, y, c.width, h);
    }
}

void RecordTabTableView::DrawHeader() {
    Canvas& canvas = GetCanvas();
    const detail::TabTableMetrics& m = Metrics();
    // Anchored to the canvas origin rather than to content position 0, so the header follows the
    // origin when it moves.
    const float top = float(canvas.GetOriginY());
    const float h = m.headerHeight;
    const float width = ShownWidth();
    canvas.FillRect(Color::White, 0, top, width, h);
    for (const TabColumn& c : ShownColumns()) {
        canvas.DrawLine(kSolid, Color::Grey100, c.left + c.width, top, c.left + c.width, top + h,
                        1);
        DrawCellText(*m.headerFont, m.headerFont->GetColor(), 0, GetLabel(c.labelId), c.left, top,
                     c.width, h);
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0, top, width, top, 1);
    canvas.DrawLine(kSolid, Color::Grey100, 0, top + h, width, top + h, 1);
}

bool RecordTabTableView::OnMouseUp(uint32_t /*flags*/, float /*x*/, float /*y*/) { return true; }

bool RecordTabTableView::OnMouseDown(uint32_t /*flags*/, float x, float y) {
    // Selection happens on the press, which leaves the release nothing to do.
    SelectAt(x, y);
    return false;
}

// ---- Code tabs --------------------------------------------------------------------------------

namespace {
// Each left edge equals the sum of the widths before it, as in the tables below; WidenToTexts
// rebuilds the edges from the widths alone, so a gap entered here would vanish at the first paint.
constexpr TabColumn kActivityCodeColumns[] = {
    {50836, 0, 200, true}, {50835, 200, 200, true}, {50832, 400, 200, true}};
constexpr TabColumn kProjectCodeColumns[] = {
    {57058, 0, 200, true}, {50835, 200, 200, true}, {50832, 400, 200, true}};
constexpr TabColumn kResourceCodeColumns[] = {
    {51610, 0, 200, true}, {50835, 200, 200, true}, {50832, 400, 200, true}};
}  // namespace

std::span<const TabColumn> ActivityCodeTableView::Columns() const { return kActivityCodeColumns; }

void ActivityCodeTableView::AddRows(RootRow& root, Row& masterRow) {
    // The kind of the master row is tested before its record is fetched; a row of another kind, or
    // one without a record, leaves the table empty.
    if (!masterRow.IsActivityRow() || !masterRow.GetActivity()) return;
    for (auto* code : ListedActivityCodes(*masterRow.GetActivity())) {
        root.AddChild(std::make_unique<ActivityCodeRow>(*code));
    }
}

std::wstring ActivityCodeTableView::CellText(const Row& row, size_t column, size_t) const {
    // Relies on the rows being those made by AddRows, because the record is dereferenced untested.
    const document::ActivityCodeRecord& code = *row.GetActivityCode();
    switch (column) {
        // A code whose type is not linked keeps its row and leaves only this cell empty.
        case 0: return code.code_type ? Text(code.code_type->actv_code_type) : std::wstring();
        case 1: return Text(code.short_name);
        default: return Text(code.actv_code_name);
    }
}

std::span<const TabColumn> ProjectCodeTableView::Columns() const { return kProjectCodeColumns; }

void ProjectCodeTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsProjectRow() || !masterRow.GetProject()) return;
    for (auto* code : ListedProjectCodes(*masterRow.GetProject())) {
        // The row is built on a reference to the document's record, while the root takes ownership
        // of the row itself.
        root.AddChild(std::make_unique<ProjectCodeRow>(*code));
    }
}

std::wstring ProjectCodeTableView::CellText(const Row& row, size_t column, size_t) const {
    const document::ProjectCodeRecord& code = *row.GetProjectCode();
    switch (column) {
        // The type name comes from the linked type record, the other two columns from the code
        // value itself.
        case 0: return code.code_type ? Text(code.code_type->proj_catg_type) : std::wstring();
        case 1: return Text(code.proj_catg_short_name);
        default: return Text(code.proj_catg_name);
    }
}

std::span<const TabColumn> ResourceCodeTableView::Columns() const { return kResourceCodeColumns; }

void ResourceCodeTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsResourceRow() || !masterRow.GetResource()) return;
    for (auto* code : ListedResourceCodes(*masterRow.GetResource())) {
        // Two codes of one type give two rows; nothing is merged here.
        root.AddChild(std::make_unique<ResourceCodeRow>(*code));
    }
}

std::wstring ResourceCodeTableView::CellText(const Row& row, size_t column, size_t) const {
    const document::ResourceCodeRecord& code = *row.GetResourceCode();
    switch (column) {
        case 0: return code.code_type ? Text(code.code_type->rsrc_catg_type) : std::wstring();
        case 1: return Text(code.rsrc_catg_short_name);
        default: return Text(code.rsrc_catg_name);
    }
}

// ---- Steps and notebooks ----------------------------------------------------------------------

namespace {
constexpr TabColumn kStepColumns[] = {{57305, 0, 400, true},
                                      {3140, 400, 200, false},
                                      {57069, 600, 200, false},
                                      {57308, 800, 200, false},
                                      {1832, 1000, 200, false}};
constexpr TabColumn kMemoColumns[] = {{200029, 0, 400, true}};

// Shared by both notebook tabs. A memo without a linked type still has its row, with an empty
// topic.
std::wstring TopicName(const document::MemoRecord& memo) {
    return memo.memo_type ? Text(memo.memo_type->memo_type) : std::wstring();
}
}  // namespace

ActivityStepTableView::ActivityStepTableView(View* masterView, document::Document* document)
    : RecordTabTableView(masterView, document) {
    // Columns() returns m_columns, so it needs valid labels and widths before the first paint;
    // otherwise ShownColumns() would hand out unset values.
    std::copy(std::begin(kStepColumns), std::end(kStepColumns), m_columns.begin());
}

void ActivityStepTableView::Draw(const RectF& client) {
    // Runs first because the base Draw takes the fitted m_columns as its fixed columns and widens
    // from there.
    FitColumns(client.width);
    RecordTabTableView::Draw(client);
}

// Sizes columns 1 to 4 to their widest text and gives the name column the remainder. Every width
// is computed before m_columns is touched, so a return for lack of a surface leaves the former
// layout whole.
void ActivityStepTableView::FitColumns(float paneWidth) {
    Canvas& canvas = GetCanvas();
    if (!canvas.GetSurface()) return;
    const detail::TabTableMetrics& m = Metrics();
    const auto& rows = GetVisibleRows().rows;
    // The text starts 5 pixels in; as much again keeps it clear of the next line.
    const float padding = 10 * m.scale;
    // Rounds up before padding, so a fraction of a pixel cannot cut a text: at scale 1, a text
    // 60.3 wide gets 61 + 10 = 71.
    auto fit = [&](float width) { return std::ceil(width) + padding; };
    std::array<float, 5> widths{};
    // Column 0 is left out, because its width depends on the sum of the others.
    for (size_t i = 1; i < widths.size(); ++i) {
        float widest = canvas.MeasureText(*m.headerFont, GetLabel(kStepColumns[i].labelId)).width;
        for (size_t r = 0; r < rows.size(); ++r) {
            // CellText dereferences the step, so a row without one must be passed over.
            if (rows[r]->GetActivityStep())
                widest = std::max(widest,
                                  canvas.MeasureText(*m.cellFont, CellText(*rows[r], i, r)).width);
        }
        widths[i] = fit(widest);
    }
    // The names take what the others leave, never less than their caption: a name too long for
    // that ends in an ellipsis, and the step's text beside the table shows it whole.
    float others = 0.0f;
    for (size_t i = 1; i < widths.size(); ++i) others += widths[i];
    // With the others at 280 and a caption needing 60, a pane of 600.7 gives the names 600 - 280 =
    // 320. In a pane of 300 only 20 would remain, so they take 60 and the table becomes 340 wide,
    // more than the pane.
    widths[0] =
        std::max(fit(canvas.MeasureText(*m.headerFont, GetLabel(kStepColumns[0].labelId)).width),
                 std::floor(paneWidth) - others);
    float left = 0.0f;
    for (size_t i = 0; i < widths.size(); ++i) {
        // Restores label and text kind from the constant table; only edge and width are the fitted
        // ones.
        m_columns[i] = kStepColumns[i];
        m_columns[i].left = left;
        m_columns[i].width = widths[i];
        left += widths[i];
    }
}

void ActivityStepTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsActivityRow() || !masterRow.GetActivity()) return;
    for (auto* step : masterRow.GetActivity()->steps) {
        // The list may hold null entries, and the row needs a record to refer to.
        if (step) root.AddChild(std::make_unique<ActivityStepRow>(*step));
    }
}

std::wstring ActivityStepTableView::CellText(const Row& row, size_t column, size_t) const {
    const document::ActivityStepRecord& step = *row.GetActivityStep();
    switch (column) {
        // The case numbers follow the order of kStepColumns; moving a column there means moving
        // its case here.
        case 0: return Text(step.proc_name);
        case 1: return Text(step.complete_flag);
        case 2: return Text(step.complete_pct);
        case 3: return Text(step.proc_wt);
        default:
            // A share in fixed notation ("25.00"); empty until the activity has derived it.
            return step.weight_pct.is_null() ? std::wstring()
                                             : Text(s_double(step.weight_pct.as_double()));
    }
}

std::span<const TabColumn> TaskMemoTableView::Columns() const { return kMemoColumns; }

void TaskMemoTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsActivityRow() || !masterRow.GetActivity()) return;
    for (auto* memo : masterRow.GetActivity()->memos) {
        if (memo) root.AddChild(std::make_unique<TaskMemoRow>(*memo));
    }
}

std::wstring TaskMemoTableView::CellText(const Row& row, size_t, size_t) const {
    // The table has a single column, so the column number is not consulted.
    return TopicName(*row.GetTaskMemo());
}

std::span<const TabColumn> WBSMemoTableView::Columns() const { return kMemoColumns; }

void WBSMemoTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsWBSRow() || !masterRow.GetWBS()) return;
    for (auto* memo : masterRow.GetWBS()->memos) {
        if (memo) root.AddChild(std::make_unique<WBSMemoRow>(*memo));
    }
}

std::wstring WBSMemoTableView::CellText(const Row& row, size_t, size_t) const {
    return TopicName(*row.GetWBSMemo());
}

// ---- OBS responsibility -----------------------------------------------------------------------

namespace {
constexpr TabColumn kResponsibilityColumns[] = {{200033, 0, 300, true}, {200034, 300, 300, true}};
}  // namespace

std::span<const TabColumn> OBSResponsibilityTableView::Columns() const {
    return kResponsibilityColumns;
}

void OBSResponsibilityTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsOBSRow() || !masterRow.GetOBS()) return;
    for (auto* wbs : masterRow.GetOBS()->wbs_nodes) {
        // Reuses the general WBS row, so the cells are read through field ids instead of a row
        // type of their own.
        if (wbs) root.AddChild(std::make_unique<WBSRow>(*wbs));
    }
}

std::wstring OBSResponsibilityTableView::CellText(const Row& row, size_t column, size_t) const {
    // Column 0 is the code and anything else the name, matching the two entries of
    // kResponsibilityColumns.
    return detail::ValueText(
        row.GetWBS()->GetValue(column == 0 ? document::kWbsCodeField : document::kWbsNameField));
}

// ---- Role tabs --------------------------------------------------------------------------------

namespace {
constexpr TabColumn kResourceRoleColumns[] = {
    {40218, 0, 400, true}, {51300, 400, 200, false}, {51608, 600, 100, false}};
constexpr TabColumn kRoleRateColumns[] = {{57048, 0, 200, false}, {51261, 200, 200, false}};
constexpr TabColumn kRoleLimitColumns[] = {{51297, 0, 200, false}, {51260, 200, 200, true}};
// One label per price, in the same order as the prices array in RoleRateTableView::CellText. The
// two are matched by index alone, so a price added to one must be added to the other at the same
// place.
constexpr int kRateTypeLabels[] = {51261, 200007, 200008, 200009, 200010};
constexpr size_t kRateCount = std::size(kRateTypeLabels);
}  // namespace

std::span<const TabColumn> ResourceRoleTableView::Columns() const { return kResourceRoleColumns; }

void ResourceRoleTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsRoleRow() || !masterRow.GetRole()) return;
    for (auto* resourceRole : masterRow.GetRole()->resource_roles) {
        // A record whose resource is not linked is listed too; its name and primary role cells
        // stay empty and its skill level still shows.
        if (resourceRole) root.AddChild(std::make_unique<ResourceRoleRow>(*resourceRole));
    }
}

std::wstring ResourceRoleTableView::CellText(const Row& row, size_t column, size_t) const {
    const document::ResourceRoleRecord& record = *row.GetResourceRole();
    switch (column) {
        case 0:
            return record.resource
                       ? detail::ValueText(record.resource->GetValue(document::kResourceNameField))
                       : std::wstring();
        case 1: return Text(record.skill_level);
        default:
            // Without its resource in the file the record has no primary role to compare.
            return record.resource ? Text(s_bool(HoldsAsPrimaryRole(record))) : std::wstring();
    }
}

std::span<const TabColumn> RoleRateTableView::Columns() const { return kRoleRateColumns; }

void RoleRateTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsRoleRow() || !masterRow.GetRole()) return;
    if (document::RoleRateRecord* rate = ShownRoleRate(*masterRow.GetRole())) {
        // Adds five rows that all refer to the same rate record; only their position tells them
        // apart. A role without rates gets no rows at all.
        for (size_t i = 0; i < kRateCount; ++i) root.AddChild(RoleRateRow::Create(*rate));
    }
}

std::wstring RoleRateTableView::CellText(const Row& row, size_t column, size_t position) const {
    // Guards both arrays indexed below, which hold kRateCount entries.
    if (position >= kRateCount) return {};
    if (column == 0) return GetLabel(kRateTypeLabels[position]);
    // Position 3, for example, shows label 200009 in column 0 and cost_per_qty4 in column 1.
    const document::RoleRateRecord& rate = *row.GetRoleRate();
    const s_unit* prices[] = {&rate.cost_per_qty, &rate.cost_per_qty2, &rate.cost_per_qty3,
                              &rate.cost_per_qty4, &rate.cost_per_qty5};
    return Text(*prices[position]);
}

std::span<const TabColumn> RoleLimitTableView::Columns() const { return kRoleLimitColumns; }

void RoleLimitTableView::AddRows(RootRow& root, Row& masterRow) {
    if (!masterRow.IsRoleRow() || !masterRow.GetRole()) return;
    for (auto* limit : masterRow.GetRole()->limits) {
        // Limits are listed in the order the role holds them; no sorting by start date takes place
        // here.
        if (limit) root.AddChild(std::make_unique<RoleLimitRow>(*limit));
    }
}

std::wstring RoleLimitTableView::CellText(const Row& row, size_t column, size_t) const {
    const document::RoleLimitRecord& limit = *row.GetRoleLimit();
    return column == 0 ? Text(limit.start_date) : Text(limit.max_qty_per_hr);
}

}  // namespace kestrel::view
