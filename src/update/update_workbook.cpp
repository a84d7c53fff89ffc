#include "update/update_workbook.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <span>
#include <unordered_set>

#include "catalogue/field_ids.h"
#include "model/document.h"
#include "update/progress_updates.h"
#include "update/workbook/workbook_file.h"
#include "values/s_date.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

// Project names this long are cut, so that a file name stays within what file systems take.
constexpr size_t kMaxFileNameCharacters = 100;

std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return out;
}

bool FitsEightBits(std::wstring_view text) {
    for (wchar_t c : text)
        if (uint32_t(c) > 0xFF) return false;
    return true;
}

/// True when a number format shows percentages: a "%" outside quoted text.
bool IsPercentFormat(std::wstring_view format) {
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'"')
            quoted = !quoted;
        else if (c == L'\\')
            ++i;  // the next character stands for itself
        else if (c == L'%' && !quoted)
            return true;
    }
    return false;
}

}  // namespace

std::string StatusWord(int32_t status) {
    switch (status) {
        case 1: return "Completed";
        case 2: return "In Progress";
        case 3: return "Not Started";
        default: return {};
    }
}

std::wstring FormatUpdateCellText(const s_val& value, uint32_t valueKind) {
    std::wstring text;
    switch (valueKind) {
        case 1:
        case 2:
        case 3: text = value.to_string(); break;
        case 6:
            if (value.is_date()) text = s_date(value.as_int64()).to_styled_string(15);
            break;
        case 7:
            for (wchar_t c : value.to_string())
                if ((c >= L'0' && c <= L'9') || c == L'.') text += c;
            break;
        case 8:
            for (wchar_t c : value.to_string())
                if (c != L'%') text += c;
            break;
        case 9: text = ToWide(StatusWord(value.is_null() ? 0 : value.as_long())); break;
        default: break;
    }
    return text;
}

std::wstring CleanProjectFileName(std::wstring_view name) {
    static constexpr std::wstring_view kReplaced = L"\\/:*?\"<>|;";
    std::wstring out(name.substr(0, kMaxFileNameCharacters));
    for (wchar_t& c : out)
        if (kReplaced.find(c) != std::wstring_view::npos || uint32_t(c) < 0x20) c = L'_';
    return out;
}

std::vector<std::wstring> UniqueWorkbookNames(
    const std::vector<std::pair<std::wstring, uint32_t>>& projects) {
    std::vector<std::wstring> names;
    std::unordered_set<std::wstring> taken;
    for (const auto& [projectName, id] : projects) {
        const std::wstring clean = CleanProjectFileName(projectName);
        const std::wstring number = std::to_wstring(id);
        std::wstring stem = clean.empty() ? L"Project " + number : clean;
        for (int n = 1; taken.count(FoldCase(stem)); ++n) {
            stem = (clean.empty() ? L"Project" : clean) + L" (" + number;
            if (n > 1) stem += L"-" + std::to_wstring(n);
            stem += L")";
        }
        taken.insert(FoldCase(stem));
        names.push_back(stem + L".xls");
    }
    return names;
}

bool OpenWorkbookWithRetries(XlsKit::WorkbookFile& book, const std::filesystem::path& path,
                             const RetryPolicy& policy) {
    if (path.empty()) return false;
    return RunWithRetries(policy, [&] {
        if (book.OpenFromFile(path)) return TryOutcome::Done;
        const XlsKit::CompoundFile::Failure why = book.LastStorageFailure();
        return why == XlsKit::CompoundFile::Failure::Busy ||
                       why == XlsKit::CompoundFile::Failure::Io
                   ? TryOutcome::Busy
                   : TryOutcome::Failed;
    });
}

void SetCellText(XlsKit::Cell& cell, std::wstring_view text) {
    if (FitsEightBits(text)) {
        std::string narrow(text.size(), '\0');
        for (size_t i = 0; i < text.size(); ++i)
            narrow[i] = char(static_cast<unsigned char>(text[i]));
        cell.SetNarrowText(narrow);
    } else {
        cell.SetWideText(std::wstring(text).c_str());
    }
}

namespace update_sheet {

bool IsValueField(uint32_t id) {
    switch (id) {
        case document::kActivityActualFinishField:
        case document::kActivityActualStartField:
        case document::kActivityStatusField:
        case document::kActivityPercentCompleteField:
        case document::kAssignmentActualFinishField:
        case document::kAssignmentActualStartField:
        case document::kAssignmentUnitsPercentCompleteField: return true;
        default: return id >= document::kUserFieldBase && id < document::kProjectCodeBase;
    }
}

std::wstring ColumnTitle(const FieldDef& field) {
    switch (field.FieldId()) {
        case document::kActivityStatusField: return L"Activity Status";
        case document::kActivityPercentCompleteField: return L"Activity % Complete(%)";
        case document::kActivityActualStartField:
        case document::kAssignmentActualStartField: return L"Actual Start";
        case document::kActivityActualFinishField:
        case document::kAssignmentActualFinishField: return L"Actual Finish";
        case document::kAssignmentUnitsPercentCompleteField: return L"Units % Complete";
        default: return field.GetTitle();
    }
}

HeaderMap MapHeaderColumns(const XlsKit::Sheet& sheet, const FieldCatalog& catalog, Kind kind) {
    HeaderMap map;
    if (sheet.RowCount() < 2) return map;
    const FieldTable table = kind == Kind::Task ? FieldTable::Activity : FieldTable::Assignment;
    for (int32_t c = 0; c < sheet.ColumnCount(); ++c) {
        const XlsKit::Cell* name = sheet.GetCell(0, c);
        if (!name) continue;
        const std::wstring text = name->GetWideText();
        if (text.empty() || !FitsEightBits(text)) continue;
        std::string lookup = ToNarrow(text);
        if (lookup == "wbs_id") lookup = "_wbs_id";
        const FieldDef* entry = catalog.FindByXerName(table, lookup);
        if (!entry) continue;  // "delete_record_flag" and columns of other tools
        const XlsKit::Cell* title = sheet.GetCell(1, c);
        const std::wstring titleText = title ? title->GetWideText() : std::wstring();
        const bool value =
            !titleText.empty() && titleText.rfind(L"(*)", 0) != 0 && IsValueField(entry->FieldId());
        auto [at, added] = map.try_emplace(entry->FieldId(), Column{c, value});
        if (!added && value && !at->second.value) at->second = Column{c, true};
    }
    return map;
}

bool HasKeyColumns(const HeaderMap& header, Kind kind) {
    static constexpr uint32_t kTaskKeys[] = {document::kActivityIdField,
                                             document::kActivityStatusField,
                                             document::kActivityWbsField};
    static constexpr uint32_t kAssignmentKeys[] = {
        document::kAssignmentActivityIdField, document::kAssignmentActivityStatusField,
        document::kAssignmentResourceIdField, document::kAssignmentRoleField,
        document::kAssignmentCostAccountField};
    const std::span<const uint32_t> keys =
        kind == Kind::Task ? std::span<const uint32_t>(kTaskKeys) : kAssignmentKeys;
    return std::all_of(keys.begin(), keys.end(),
                       [&header](uint32_t key) { return header.count(key) != 0; });
}

CellReader::CellReader(XlsKit::WorkbookFile& book) {
    const XlsKit::Workbook& globals = book.GetWorkbook();
    std::vector<uint16_t> percentFormats = {9, 10};
    for (const auto& format : globals.formats)
        if (IsPercentFormat(format.text.Text())) percentFormats.push_back(format.index);
    m_percentXf.reserve(globals.cellFormats.size());
    for (const auto& xf : globals.cellFormats) {
        bool percent = false;
        for (uint16_t f : percentFormats) percent = percent || xf.formatIndex == f;
        m_percentXf.push_back(percent);
    }
    // DATEMODE: day numbers count from 1904 instead of 1900.
    for (const auto& slot : globals.kept)
        for (const auto& record : slot)
            if (record.code == 0x0022 && record.payload.size() >= 2 && record.payload[0] == 1)
                m_1904 = true;
}

CellInput CellReader::Read(const XlsKit::Cell* cell) const {
    CellInput in;
    if (!cell) return in;
    auto number = [&](double value) {
        in.type = CellInput::Type::Number;
        in.number = value;
        in.percentFormat = cell->xf < m_percentXf.size() && m_percentXf[cell->xf];
    };
    switch (cell->type_) {
        case XlsKit::Cell::STRING:
        case XlsKit::Cell::WSTRING:
            in.text = cell->GetWideText();
            if (!in.text.empty()) in.type = CellInput::Type::Text;
            break;
        case XlsKit::Cell::INT: number(cell->intValue); break;
        case XlsKit::Cell::DOUBLE: number(cell->doubleValue); break;
        case XlsKit::Cell::FORMULA: {
            if (!cell->formula) break;
            const uint8_t* r = cell->formula->result;
            if (r[6] == 0xFF && r[7] == 0xFF) {
                // A text result follows in a STRING record; booleans, errors and empty results
                // carry nothing to read.
                if (r[0] == 0) {
                    in.text = cell->GetWideText();
                    if (!in.text.empty()) in.type = CellInput::Type::Text;
                }
            } else {
                double value = 0.0;
                uint64_t bits = 0;
                for (int i = 7; i >= 0; --i) bits = (bits << 8) | r[i];
                std::memcpy(&value, &bits, sizeof value);
                if (std::isfinite(value)) number(value);
            }
            break;
        }
        default: break;
    }
    return in;
}

RowRoles::RowRoles(Document& document, uint32_t projectId) {
    for (const auto& a : document.assignments) {
        if (!a->activity || !a->activity->project || !a->resource ||
            a->activity->project->proj_id.value() != projectId)
            continue;
        const AssignmentKeyRef key = AssignmentKeyOf(*a);
        std::wstring pair = key.activity.str() + L'\x1F' + key.resource.str();
        const auto [at, added] = m_roles.try_emplace(std::move(pair), key.role.str());
        if (!added && at->second != key.role.str()) at->second.reset();
    }
}

std::wstring RowRoles::Resolve(const std::wstring& activity, const std::wstring& resource,
                               std::wstring role) const {
    if (!role.empty() || resource.empty()) return role;
    const auto it = m_roles.find(activity + L'\x1F' + resource);
    return it != m_roles.end() && it->second ? *it->second : role;
}

std::wstring NumberText(double number) {
    char text[64];
    if (std::abs(number) < 1e15 && number == std::floor(number))
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.15g", number);
    return ToWide(text);
}

std::wstring CellReader::KeyText(const XlsKit::Cell* cell) const {
    const CellInput in = Read(cell);
    if (in.type == CellInput::Type::Text) return in.text;
    if (in.type == CellInput::Type::Number) return NumberText(in.number);
    return {};
}

int64_t CellReader::SerialToSeconds(double serial) const {
    // Day 25569 of the 1900 system is 1 January 1970; the 1904 system starts 1462 days later.
    const double days = serial + (m_1904 ? 1462.0 : 0.0) - 25569.0;
    const double minutes = std::round(days * 1440.0);
    if (!(std::abs(minutes) < 1e15)) return 0;
    return int64_t(minutes) * 60;
}

}  // namespace update_sheet

}  // namespace kestrel::document
