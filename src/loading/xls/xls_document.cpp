/*
 * Turns a workbook into a schedule document and lays its display choices over the process-wide
 * settings. Both load entries lead to Import, which runs one XlsImport over the sheets and, only
 * on success, lets FinishLoad index, link and derive the records. The importer writes straight
 * into the document, including the display choices that ScopedXlsDisplay later applies. Order
 * matters throughout: custom columns are registered before the field name maps are built, and
 * linking sets the field flags that deriving is given. The cell helpers for dates, lists and
 * column names at the top are declared for the other importers too.
 */
#include "loading/xls/xls_document.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "loading/xls/xls_import.h"
#include "values/day_arith.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The settings a workbook's settings sheet lays over the user's, each with the unit of time the
// sheet names for it: what the overlay sets and, when it ends, puts back.
struct SheetQuantity {
    // Pointers to members, so that one loop in Over and one in the destructor of ScopedXlsDisplay
    // treat each quantity alike.
    QuantitySettings AppSettings::*shown;
    int32_t XlsDisplaySettings::*sheetUnit;
};
// A quantity added here is both overlaid and restored; one overlaid anywhere else would stay
// changed after the document closes.
constexpr SheetQuantity kSheetQuantities[] = {
    {&AppSettings::duration, &XlsDisplaySettings::durationUnitOfTime},
    {&AppSettings::unit, &XlsDisplaySettings::unitUnitOfTime},
};

}  // namespace

// Leading zeros do not count: "user_field_07" gives 7. "user_field_0" gives 0, the same answer as
// for a name that is no user field.
uint32_t UserFieldNumber(std::string_view name) {
    constexpr std::string_view kPrefix = "user_field_";
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) return 0;
    uint32_t n = 0;
    for (char c : name.substr(kPrefix.size())) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + uint32_t(c - '0');
        // Tested after each digit, not at the end, so that a long run of digits is refused before
        // n can wrap round to a small valid number.
        if (n >= kUserFieldTypeLimit) return 0;
    }
    return n;
}

// The pieces are views into `text`, so the caller must keep that text alive while it uses them.
std::vector<std::string_view> SplitList(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(separators, at);
        if (start == std::string_view::npos) break;
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        const size_t first = piece.find_first_not_of(" \r");
        // A piece of blanks alone stays in the list as an empty view: "a; ;b" cut at ";" gives
        // "a", "" and "b", whereas "a;;b" gives just "a" and "b".
        piece = first == std::string_view::npos
                    ? std::string_view()
                    : piece.substr(first, piece.find_last_not_of(" \r") - first + 1);
        pieces.push_back(piece);
        at = end;
    }
    return pieces;
}

void SetCellDate(s_date& member, std::string_view cell) {
    if (cell.empty()) {
        member = s_date();
        return;
    }
    double serial = 0.0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), serial);
    // The number must take up the whole cell. In "2024-01-05" parsing stops after 2024, so the
    // cell goes on to be read as a written date.
    if (ec != std::errc() || end != cell.data() + cell.size()) {
        member = s_date(cell, 1);
        return;
    }
    // Day numbers count from 1899-12-30; to the nearest second, as a stored fraction of a day
    // rarely lands on a whole minute. Up to the end of 9999, like every date we read.
    constexpr double kDayNumberOf1970 = 25569.0;
    constexpr double kLastDayNumber = 2958466.0;  // 10000-01-01
    // Written as a negated range so that NaN, which from_chars accepts as text, fails it too and
    // leaves the date missing. The bounds also keep the seconds computed below well within 64
    // bits.
    if (!(serial > 0.0 && serial < kLastDayNumber)) {
        member = s_date();
        return;
    }
    // Seconds from 1970: 45000.5 is 19431.5 days after day 25569, hence 1678881600, noon on
    // 2023-03-15. Earlier days give negative seconds.
    member = s_date(int64_t(std::llround((serial - kDayNumberOf1970) * double(kSecondsPerDay))));
}

AppSettings XlsDisplaySettings::Over(const AppSettings& user) const {
    // The sheet's quantities are shown as stored, with their labels, in its units of time.
    AppSettings s = user;
    // The whole quantity is replaced even when the sheet names no unit. With -1 the user's unit of
    // time is carried over, but the user's other choices for that quantity are not.
    for (const SheetQuantity& q : kSheetQuantities) {
        const int32_t sheetUnit = this->*q.sheetUnit;
        s.*q.shown =
            QuantitySettings{sheetUnit >= 0 ? sheetUnit : (user.*q.shown).unitOfTime, 0, true};
    }
    return s;
}

// The user's settings are copied before the overlay is written, since the destructor restores from
// that copy. A second overlay begun while this one lives would take the overlaid values for the
// user's, so overlays must end in reverse order. The document is read here only and need not
// outlive the object.
ScopedXlsDisplay::ScopedXlsDisplay(const Document_xls& document)
    : m_user(Settings()), m_userPercentPrecision(PercentPrecision) {
    Settings() = document.DisplaySettings().Over(m_user);
    PercentPrecision = XlsDisplaySettings::kPercentPrecision;
}

// Changes made to the overlaid quantities or the percent precision while the overlay was alive are
// lost here.
ScopedXlsDisplay::~ScopedXlsDisplay() {
    // Only what the overlay set goes back: a date format chosen meanwhile stays.
    for (const SheetQuantity& q : kSheetQuantities) Settings().*q.shown = m_user.*q.shown;
    PercentPrecision = m_userPercentPrecision;
}

bool Document_xls::LoadFromFile(const std::filesystem::path& path) {
    return RunLoad([&] {
        const auto start = Clock::now();
        // The reader takes the workbook whole: its bytes count as parsed once it is read.
        std::error_code error;
        // The overload with an error code does not throw. If the size cannot be had, progress is
        // told with 0 bytes and the load still goes on to Open.
        const uint64_t bytes = std::filesystem::file_size(path, error);
        ReportProgress({LoadProgress::Phase::Parsing, 0, error ? 0 : bytes});
        XlsWorkbook workbook;
        // Kept in the member before the test below, so that OpenResult can tell the caller why a
        // load returned false.
        m_openResult = workbook.Open(path);
        m_times.read = SecondsSince(start);
        if (m_openResult != XlsOpenResult::Opened) return false;
        ReportProgress({LoadProgress::Phase::Parsing, error ? 0 : bytes, error ? 0 : bytes});
        return Import(workbook);
    });
}

// OpenResult and the read time keep their earlier values, as no file is opened here.
bool Document_xls::LoadFromWorkbook(const XlsWorkbook& workbook) {
    return RunLoad([&] { return Import(workbook); });
}

bool Document_xls::Import(const XlsWorkbook& workbook) {
    // Without its settings sheet a workbook is no export of ours: refuse it before anything
    // changes.
    if (!workbook.FindSheet("USERDATA")) return false;
    const auto start = Clock::now();
    // Must come before the import: LinkRecords asks which fields are available, and marks left
    // from before would answer for columns this workbook lacks.
    fields->ClearAvailability();
    XlsImport import(*this);
    const bool imported = import.Run(workbook);
    m_times.parse = SecondsSince(start);
    // The parse time is already stored here, but nothing is linked or derived after a failed
    // import.
    if (!imported) return false;
    FinishLoad();
    return true;
}

void Document_xls::FinishLoad() {
    // Told as steps: the sheets imported, linked, derived.
    ReportProgress({LoadProgress::Phase::Linking, 1, 3});
    auto start = Clock::now();
    // Linking has to precede the derive loops below, because LinkRecords sets the two flags that
    // the activities are given there.
    BuildIndexes();
    LinkRecords();
    m_times.link = SecondsSince(start);
    ReportProgress({LoadProgress::Phase::Linking, 2, 3});

    start = Clock::now();
    for (auto& t : activities) t->DeriveAfterXlsLoad(m_hasStartFinishFields, m_hasFinishField);
    for (auto& w : wbs) w->DeriveAfterXlsLoad();
    for (auto& r : resources) r->DeriveAfterXlsLoad();
    for (auto& a : assignments) a->DeriveAfterXlsLoad();
    m_times.derive = SecondsSince(start);
    ReportProgress({LoadProgress::Phase::Linking, 3, 3});
}

// Puts all activities under the first project, applies the first currency and works out which
// schedule fields the workbook supplied. The importer creates a single project, so no activity has
// to be matched to its own.
void Document_xls::LinkRecords() {
    if (!projects.empty() && projects.front()) {
        ProjectRecord* project = projects.front().get();
        project->activities.clear();
        project->activities.Reserve(activities.size());
        // Room for exactly one pointer per activity is taken in one go; the loop then fills it,
        // once for each activity.
        project->activities.Place(links.Take<TaskRecord>(activities.size()));
        for (auto& t : activities) {
            project->activities.Fill(t.get());
            t->project = project;
        }
    }
    if (!currencies.empty()) {
        const CurrencyRecord& c = *currencies.front();
        ApplyCurrency(*this, c, c.curr_symbol.text(), true);
        display_curr_symbol = c.curr_symbol;
    } else {
        TakeNumberFormats(nullptr, {});  // never the currency of the file before
    }
    // A field counts only if the catalogue knows it and it is marked available.
    const auto available = [this](uint32_t baseId) {
        const FieldDef* f = fields->FindActivityFieldByBaseId(baseId);
        return f && f->IsAvailable();
    };
    m_hasFinishField = available(kActivityFinishField);
    // With Finish but no Start, m_hasFinishField is true while this is false. Deriving gets both
    // flags and can tell that case from having neither.
    m_hasStartFinishFields = m_hasFinishField && available(kActivityStartField);
    // Besides Finish and Start: Actual Start, Status, Remaining Start, Remaining Finish, Critical.
    m_missesScheduleFields = !m_hasStartFinishFields;
    // One missing field is enough, so the search stops at the first. If Start or Finish is missing
    // the flag is already true, and the loop cannot clear it.
    for (uint32_t baseId :
         {kActivityActualStartField, kActivityStatusField, kActivityRemainingEarlyStartField,
          kActivityRemainingEarlyFinishField, kActivityCriticalField}) {
        if (!available(baseId)) {
            m_missesScheduleFields = true;
            break;
        }
    }
}

// USERDATA alone is required; each other sheet is skipped when absent. The sequence is fixed
// because later steps use what earlier ones leave in the document and in this object.
bool XlsImport::Run(const XlsWorkbook& workbook) {
    const XlsSheet* userData = workbook.FindSheet("USERDATA");
    if (!userData) return false;
    const XlsSheet* task = workbook.FindSheet("TASK");
    const XlsSheet* relationships = workbook.FindSheet("TASKPRED");
    const XlsSheet* resources = workbook.FindSheet("RSRC");
    const XlsSheet* assignments = workbook.FindSheet("TASKRSRC");

    m_project = m_doc.AddProject();
    // The custom code types and user field values made here carry the same project id, 1, so the
    // two must change together.
    m_project->proj_id = s_unsigned_long(1);
    // Comes before the settings sheet is read, since ApplyUserSetting drops the currency format
    // while m_currency is null.
    AddDefaultCurrency();

    ImportUserData(*userData);
    // Adds run-time columns to the catalogue, so it runs before the maps of catalogue entries by
    // name are built; columns added later would be missing from them.
    if (task) ImportActivityCustomColumns(*task);
    BuildFieldNameMaps();
    if (task && CollectTaskColumnNames(*task)) {
        ImportActivities(*task);
        ImportWbs(*task);
        MarkActivityColumns();
        ImportCurrencyFromCostTitle(*task);
    }
    if (relationships) ImportRelationships(*relationships);
    if (resources) {
        ImportRoles(*resources);
        ImportResources(*resources);
        ImportResourceRoles(*resources);
    }
    if (assignments) {
        ImportAssignmentResources(*assignments);
        ImportAssignments(*assignments);
    }
    // Last, when every sheet has had its chance to record the fields it filled.
    MarkPresentFields();
    return true;
}

void XlsImport::ImportUserData(const XlsSheet& sheet) {
    // Any other shape is passed over without failing the import: the units stay at -1, which keeps
    // the user's.
    if (sheet.ColumnCount() == 1 && sheet.RowCount() == 3 && sheet.CellText(0, 0) == "user_data") {
        // The third row holds all settings in one cell, one to a line. SplitList also trims the
        // carriage returns, which would otherwise defeat the exact comparisons in
        // ApplyUserSetting.
        for (std::string_view line : SplitList(sheet.CellText(2, 0), "\n")) ApplyUserSetting(line);
    }
}

void XlsImport::ApplyUserSetting(std::string_view line) {
    // The position in this list is the stored unit of time, so the order must not change:
    // "DurationQtyType=QT_Week" stores 2.
    static constexpr std::string_view kUnits[] = {"QT_Hour", "QT_Day", "QT_Week", "QT_Month",
                                                  "QT_Year"};
    constexpr std::string_view kDuration = "DurationQtyType=";
    constexpr std::string_view kWork = "SmallScaleQtyType=";
    constexpr std::string_view kCurrency = "CurrencyFormat=";
    XlsDisplaySettings& display = m_doc.m_display;
    for (int32_t unit = 0; unit < 5; ++unit) {
        // The length is compared first, so the line must match in full; an unknown unit or
        // trailing text leaves the setting as it was.
        if (line.size() == kDuration.size() + kUnits[unit].size() && line.starts_with(kDuration) &&
            line.substr(kDuration.size()) == kUnits[unit])
            display.durationUnitOfTime = unit;
        if (line.size() == kWork.size() + kUnits[unit].size() && line.starts_with(kWork) &&
            line.substr(kWork.size()) == kUnits[unit])
            display.unitUnitOfTime = unit;
    }
    if (line.starts_with(kCurrency) && m_currency)
        m_currency->curr_type = TextValue(line.substr(kCurrency.size()));
}

// One type per number for the whole import. The map entry is made first with a null pointer, which
// is filled before anyone else can see it.
UdfTypeRecord* XlsImport::FindOrAddUdfType(uint32_t number) {
    auto [it, added] = m_udfTypeById.try_emplace(number, nullptr);
    if (added) {
        UdfTypeRecord* type = m_doc.Append(m_doc.udf_types);
        type->udf_type_id = s_unsigned_long(number);
        type->logical_data_type = s_logical_data_type(2);  // FT_TEXT
        it->second = type;
    }
    return it->second;
}

// The column id comes from the number, not from how the name is spelled; the name itself is passed
// both decoded and as its original bytes.
void XlsImport::AddUserFieldColumn(FieldTable table, uint32_t tableIndex, uint32_t number,
                                   std::string_view title, std::string_view name) {
    m_doc.fields->AddRunTimeColumn(
        table, FieldDef::RunTimeColumn(kUserFieldFamily, UserFieldColumnId(number),
                                       DecodeUtf8(title), 7, kTextKind, tableIndex, kNoSummary,
                                       DecodeUtf8(name), std::string(name), 1));
}

// The owner's id is taken as it is at the call, so it must be final by then. `type` must not be
// null, and an empty cell still adds a value.
void XlsImport::AddUserFieldValue(UdfTypeRecord* type, const s_unsigned_long& ownerId,
                                  std::string_view cell) {
    UdfValueRecord* value = m_doc.Append(m_doc.udf_values);
    value->udf_type_id = type->udf_type_id;
    value->fk_id = ownerId;
    value->proj_id = s_unsigned_long(1);
    value->udf_text = TextValue(cell);
    value->udf_type = type;
}

void XlsImport::ImportActivityCustomColumns(const XlsSheet& task) {
    const uint32_t columns = task.ColumnCount();
    // Sized before the early return, so that the three lists can be indexed by column position
    // even when the sheet has no usable rows.
    m_udfColumns.assign(columns, nullptr);
    m_codeColumns.assign(columns, nullptr);
    m_rowCodes.assign(columns, {});
    // Row 0 holds the field names, row 1 the titles, and data starts at row 2. Leaving here with
    // fewer than two rows also keeps RowCount() - 2 below from wrapping.
    if (task.RowCount() < 2 || columns == 0) return;
    constexpr std::string_view kCode = "actv_code_";
    std::unordered_map<std::wstring, ActivityCodeRecord*> codeByShortName;  // of one column
    for (uint32_t c = 0; c < columns; ++c) {
        const std::string_view name = task.FieldNameAt(c);
        if (const uint32_t n = UserFieldNumber(name); n != 0) {
            // Columns such as user_field_7 and user_field_07 share one type and one column.
            m_udfColumns[c] = FindOrAddUdfType(n);
            AddUserFieldColumn(FieldTable::Activity, 0, n, task.TitleAt(c), name);
        } else if (name.starts_with(kCode) && name.size() > kCode.size()) {
            ActivityCodeTypeRecord* type = m_doc.AddActivityCodeType();
            // The size after adding, so type ids count from 1.
            const uint32_t typeId = uint32_t(m_doc.activity_code_types.size());
            type->actv_code_type_id = s_unsigned_long(typeId);
            type->actv_code_type = TextValue(task.TitleAt(c));
            type->proj_id = s_unsigned_long(1);
            type->column_key = s_string(DecodeUtf8(name));
            m_codeColumns[c] = type;
            m_doc.fields->AddRunTimeColumn(
                FieldTable::Activity,
                FieldDef::RunTimeColumn(kActivityCodeFamily, ActivityCodeColumnId(typeId),
                                        type->actv_code_type.to_string(), 1, kTextKind, 0,
                                        kNoSummary, DecodeUtf8(name), std::string(name), 1));
            // One code per short name; each row keeps the code its cell names for the import.
            codeByShortName.clear();
            std::vector<ActivityCodeRecord*>& rowCodes = m_rowCodes[c];
            rowCodes.reserve(task.RowCount() - 2);
            for (uint32_t r = 2; r < task.RowCount(); ++r) {
                // An empty cell gets a code too, with an empty short name, so each row has its
                // entry and row r stays at r - 2.
                auto [it, added] =
                    codeByShortName.try_emplace(DecodeUtf8(task.CellText(r, c)), nullptr);
                if (added) {
                    ActivityCodeRecord* code = m_doc.Append(m_doc.activity_codes);
                    // Code ids run on across columns. Cells X, Y, X in the first code column give
                    // codes 1, 2, 1; an X in the next column is then code 3.
                    code->actv_code_id = s_unsigned_long(uint32_t(m_doc.activity_codes.size()));
                    code->actv_code_type_id = s_unsigned_long(typeId);
                    code->short_name = s_string(it->first);
                    code->actv_code_name = s_string(std::wstring());
                    code->code_type = type;
                    it->second = code;
                }
                rowCodes.push_back(it->second);
            }
        }
    }
}

}  // namespace kestrel::document
