/*
 * Turns column lists and filter selections into small text files and back. For columns, one lookup
 * decides which list, kept entries, catalogue table and id form a file kind uses, and both the
 * parser and the formatter start from it, so the two directions agree. Parsing resolves each key
 * to a column or sets it aside with its position, and formatting weaves those entries back in. For
 * filters, the mode line must come before the filter lines, and parameters are stored on the
 * filters themselves before their values are rebuilt. Reading and writing wrap these steps with
 * file access.
 */
#include "layouts/column_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <vector>

#include "catalogue/field_catalog.h"
#include "layouts/detail/config_text.h"
#include "layouts/layout.h"
#include "layouts/layout_reader.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "values/s_string.h"
#include "values/text_convert.h"

namespace kestrel::view {
namespace {

using document::FieldCatalog;
using document::FieldDef;
using document::FieldTable;

// Label numbers, not texts: they go through GetLabel at each comparison, so a unit is matched
// against the label text in force at that moment.
constexpr int32_t kDaysLabel = 1454;
constexpr int32_t kWeeksLabel = 1456;
constexpr int32_t kMonthsLabel = 1468;
constexpr int32_t kLookaheadId = -49;
constexpr int32_t kTotalFloatId = -46;
constexpr int32_t kHasResourceId = -47;

// Everything one column list needs: where its columns and kept entries are, and how its keys
// resolve against the catalogue.
struct ListAccess {
    // Null when the layout has no such list; parsing then returns false and writing has nothing to
    // do.
    ColumnList* columns = nullptr;
    // Stays null for predecessor and successor lists, so their unresolved entries are dropped
    // rather than kept.
    KeptEntries* kept = nullptr;
    FieldTable table = FieldTable::Activity;
    // While false, the table above is only a placeholder and must not be searched; every key then
    // counts as unresolved.
    bool tableKnown = false;
    // Chooses BaseId over FieldId as the id stored in a new column; the duplicate check compares
    // that same id.
    bool useBaseId = false;
    bool requireAvailable = true;
    bool skipPresent = true;
};

ListAccess Access(Layout& layout, ColumnFile kind) {
    ListAccess a;
    switch (kind) {
        case ColumnFile::Main: {
            a.columns = layout.GetColumns();
            a.kept = layout.GetKeptColumnEntries();
            const auto type = int32_t(layout.GetViewType());
            // The range check must come before ViewTypeRowOf, so that a view type outside the
            // table is never looked up.
            a.tableKnown = type >= 0 && type < kViewTypeCount;
            if (a.tableKnown) a.table = ViewTypeRowOf(layout.GetViewType()).mainTable;
            break;
        }
        case ColumnFile::ActivityResources:
            a.columns = layout.GetResourceColumns();
            a.kept = layout.GetKeptResourceEntries();
            a.table = FieldTable::Assignment;
            a.tableKnown = true;
            a.useBaseId = true;
            break;
        case ColumnFile::Spreadsheet:
            a.columns = layout.GetSpreadsheetColumns();
            a.kept = layout.GetKeptSpreadsheetEntries();
            a.table = FieldTable::Usage;
            a.tableKnown = true;
            break;
        case ColumnFile::Predecessor:
        case ColumnFile::Successor:
            a.columns =
                kind == ColumnFile::Predecessor ? layout.GetPredColumns() : layout.GetSuccColumns();
            a.table =
                kind == ColumnFile::Predecessor ? FieldTable::Predecessor : FieldTable::Successor;
            a.tableKnown = true;
            a.useBaseId = true;
            // These two lists take a field even if it is not available, and take it again if its
            // id is already listed.
            a.requireAvailable = false;
            a.skipPresent = false;
            break;
    }
    return a;
}

// Null when the layout has no owner or the owner has no catalogue. Parsing then resolves no key,
// and formatting writes no column, only kept entries.
const FieldCatalog* CatalogOf(const Layout& layout) {
    return layout.Owner() && layout.Owner()->fields ? layout.Owner()->fields.get() : nullptr;
}

// One byte per character; characters beyond one byte cannot be stored and become "?".
void AppendNarrow(std::string& out, std::wstring_view text) {
    // The cast to uint32_t makes a negative wchar_t a large number, so it becomes "?" instead of
    // passing as one byte.
    for (wchar_t c : text)
        out.push_back(uint32_t(c) <= 0xFF ? char(static_cast<unsigned char>(c)) : '?');
}

// Drops the fraction toward zero: 120.9 is written as "120". A width that is not finite becomes 0,
// and the clamp keeps the conversion to long long within range.
void AppendWidth(std::string& out, float width) {
    const double w = std::isfinite(width) ? std::trunc(double(width)) : 0.0;
    out += std::to_string(static_cast<long long>(std::clamp(w, -1e15, 1e15)));
}

// Unlike a live column's width, a kept width keeps its fraction, up to six significant digits:
// 62.5 stays "62.5". That form always fits the 32 bytes, so the result needs no error check.
void AppendKeptWidth(std::string& out, float width) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(width) ? width : 0.0f,
                      std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

void AppendKept(std::string& out, const KeptEntry& entry) {
    AppendNarrow(out, entry.name);
    out += ':';
    AppendKeptWidth(out, entry.width);
    out += '\n';
}

// Any label that is neither days nor weeks gives "M", so months needs no test of its own.
const wchar_t* UnitLetter(const std::wstring& label) {
    if (label == GetLabel(kDaysLabel)) return L"D";
    if (label == GetLabel(kWeeksLabel)) return L"W";
    return L"M";
}

// Here the fallback is "Day", not the month as in UnitLetter.
const wchar_t* UnitWord(const std::wstring& label) {
    if (label == GetLabel(kWeeksLabel)) return L"Week";
    if (label == GetLabel(kMonthsLabel)) return L"Month";
    return L"Day";
}

// The parameterised built-in filters take their value from their parameters.
void RebuildParameterValue(const document::Document* document, Filter& filter) {
    // Only the first value of the root's first child is replaced, and only if that child is an
    // entry that already has a value. Other filter shapes are left as they are.
    FilterGroup* root = filter.Root();
    if (!root || root->Children().empty()) return;
    FilterEntry* entry = root->Children().front()->AsEntry();
    if (!entry || entry->Values().empty()) return;
    std::unique_ptr<FilterValue> value;
    switch (filter.Id()) {
        case kLookaheadId:
            // With first parameter "2" and the weeks label the text parsed is "DD+2W". The value's
            // text is then set from its low end, not from that expression.
            value = ParseDateParameter(
                document, L"DD+" + filter.firstParameter + UnitLetter(filter.secondParameter));
            value->SetText(value->Low().to_string());
            break;
        case kTotalFloatId:
            // With first parameter "5" and the days label the text parsed is "[QT_Day=5]".
            value =
                ParseDurationParameter(L"[QT_" + std::wstring(UnitWord(filter.secondParameter)) +
                                       L"=" + filter.firstParameter + L"]");
            break;
        case kHasResourceId: {
            s_string text;
            text.set_text(filter.firstParameter);
            value = FilterValue::Create(text);
            value->SetText(text.to_string());
            break;
        }
        default: return;
    }
    if (value) entry->ReplaceFirstValue(std::move(value));
}

}  // namespace

std::string_view ColumnFileSuffix(ColumnFile kind) {
    switch (kind) {
        case ColumnFile::Main: return "_columns.cfg";
        case ColumnFile::Predecessor: return "_pred_columns.cfg";
        case ColumnFile::Successor: return "_succ_columns.cfg";
        case ColumnFile::ActivityResources: return "_act_rsrc_columns.cfg";
        case ColumnFile::Spreadsheet: return "_spreadsheet_columns.cfg";
    }
    // Reached only by a value outside the enumeration, which gets the suffix of the main list.
    return "_columns.cfg";
}

std::string SafeFileStem(std::wstring_view viewName) {
    std::string stem;
    stem.reserve(viewName.size());
    for (size_t i = 0; i < viewName.size(); ++i) {
        const uint32_t c = uint32_t(viewName[i]);
        // Looks at both neighbours in the original name, so every dot of a run is replaced: "A..B"
        // gives "A__B", while the single dot in "Plan 1.2" stays.
        const bool dotRun = c == '.' && ((i + 1 < viewName.size() && viewName[i + 1] == L'.') ||
                                         (i > 0 && viewName[i - 1] == L'.'));
        const bool reserved = c < 0x20 || c == 0x7F || c > 0xFF || c == '/' || c == '\\' ||
                              c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                              c == '>' || c == '|';
        stem.push_back(reserved || dotRun ? '_' : char(static_cast<unsigned char>(c)));
    }
    return stem;
}

// Only the view name is cleaned; the suffix is appended as given, so it must already be fit for a
// file name.
std::string ConfigFileName(std::wstring_view viewName, std::string_view suffix) {
    std::string name = SafeFileStem(viewName);
    name += suffix;
    return name;
}

// Column files
// ---------------------------------------------------------------------------------------

bool ReadColumnConfig(Layout& layout, ColumnFile kind, const std::filesystem::path& file) {
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes, kMaxConfigFileBytes)) return false;
    return ParseColumnConfig(layout, kind, bytes);
}

bool ParseColumnConfig(Layout& layout, ColumnFile kind, std::string_view bytes) {
    // The list is not cleared here: columns it already holds stay, and new ones are appended
    // behind them.
    const ListAccess list = Access(layout, kind);
    // Our files always end with a line feed: anything else was cut short while being written.
    if (!list.columns || bytes.empty() || bytes.back() != '\n') return false;
    const FieldCatalog* catalog = CatalogOf(layout);
    // Counts the well-formed entries of the whole file, not of one line. Resolved, kept and
    // duplicate entries all advance it, so a kept entry remembers its place among all of them.
    int32_t position = 0;
    ForEachLine(bytes, [&](std::string_view line) {
        ForEachField(line, [&](size_t, std::string_view token) {
            // Time-phased usage keys hold a colon ("U:act_cost"): the width follows the last one.
            const size_t colon = token.rfind(':');
            // Skips a token without a colon or with an empty key, without counting it.
            // "U:act_cost:80" splits into the key "U:act_cost" and the width 80.
            if (colon == std::string_view::npos || token.front() == ':') return;
            const std::wstring key = WidenLayoutBytes(token.substr(0, colon));
            const float width = ParseLayoutWidth(WidenLayoutBytes(token.substr(colon + 1)));
            const FieldDef* def =
                catalog && list.tableKnown ? FindFieldByKey(*catalog, list.table, key) : nullptr;
            if (def && (def->IsAvailable() || !list.requireAvailable)) {
                const uint32_t id = list.useBaseId ? def->BaseId() : def->FieldId();
                bool present = false;
                // For lists that skip present fields, the first column with an id wins; a later
                // entry changes neither its width nor its place.
                if (list.skipPresent)
                    for (const auto& c : *list.columns) present = present || c->FieldId() == id;
                if (!present) {
                    list.columns->push_back(std::make_unique<Column>(id, width, layout.Owner()));
                    if (list.kept) {
                        // A field that was missing earlier may exist now. Its kept entry gives the
                        // new column its place: with two columns listed and the entry kept at 1,
                        // the column goes in at index 2 and is moved to 1. The entry is erased so
                        // that the key is not written twice, and the loop must stop there because
                        // the iterator is no longer valid.
                        for (auto it = list.kept->begin(); it != list.kept->end(); ++it) {
                            if (it->second.name != key) continue;
                            const size_t last = list.columns->size() - 1;
                            if (it->first >= 0)
                                MoveColumnInList(*list.columns, uint32_t(last),
                                                 uint32_t(it->first));
                            list.kept->erase(it);
                            break;
                        }
                    }
                }
            } else if (list.kept) {
                list.kept->emplace(position, KeptEntry{key, width});
            }
            if (position < std::numeric_limits<int32_t>::max()) ++position;
        });
    });
    // Entries that were only kept or skipped as duplicates count too, so true does not mean that a
    // column was added.
    return position > 0;
}

std::string FormatColumnConfig(Layout& layout, ColumnFile kind) {
    const ListAccess list = Access(layout, kind);
    std::string out;
    if (!list.columns) return out;
    const FieldCatalog* catalog = CatalogOf(layout);
    auto appendColumn = [&](const Column& column) {
        if (!catalog) return;
        // The resources list stores base ids, so its columns are looked up as assignment fields
        // rather than by full id.
        const FieldDef* def = kind == ColumnFile::ActivityResources
                                  ? catalog->FindAssignmentField(column.FieldId())
                                  : catalog->FindById(column.FieldId());
        if (!def) return;
        AppendNarrow(out, def->KeyView());
        out += ':';
        AppendWidth(out, column.Width());
        out += '\n';
    };
    // Works on a copy, since entries are erased as they are written and the layout must keep its
    // own.
    KeptEntries kept = list.kept ? *list.kept : KeptEntries();
    size_t c = 0;
    // Each position takes the kept entry stored for it, or else the next column. Columns A, B, C
    // with X kept at 1 give A, X, B, C. Every pass uses up an entry or a column, so the loop ends.
    for (int32_t p = 0; c < list.columns->size(); ++p) {
        auto it = kept.find(p);
        if (it != kept.end()) {
            AppendKept(out, it->second);
            kept.erase(it);
        } else {
            appendColumn(*(*list.columns)[c++]);
        }
    }
    // Kept entries whose position lies past the last column written follow at the end, in order of
    // position.
    for (const auto& [position, entry] : kept) AppendKept(out, entry);
    return out;
}

bool WriteColumnConfig(Layout& layout, ColumnFile kind, const std::filesystem::path& folder) {
    if (!Access(layout, kind).columns) return true;  // nothing to write
    if (!platform::EnsureFolder(folder)) return false;
    return platform::ReplaceFile(folder / ConfigFileName(layout.ViewName(), kind),
                                 FormatColumnConfig(layout, kind));
}

// Filters files
// ----------------------------------------------------------------------------------------

bool ReadFilterConfig(ViewSet& views, Layout& layout, const std::filesystem::path& file) {
    if (layout.GetViewType() != ViewType::Activity) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes, kMaxConfigFileBytes)) return false;
    return ParseFilterConfig(views, layout, bytes);
}

bool ParseFilterConfig(ViewSet& views, Layout& layout, std::string_view bytes) {
    if (layout.GetViewType() != ViewType::Activity) return false;
    FilterSet* set = nullptr;
    ForEachLine(bytes, [&](std::string_view line) {
        // Strips the carriage return of a CRLF file, which would otherwise stick to the last field
        // and spoil the comparison with "bool_or" or a unit label.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return;
        // Until a mode word is found, lines are searched only for it and name no filter. The first
        // mode word installs a new, empty set; without one the layout keeps its old set.
        if (!set) {
            ForEachField(line, [&](size_t, std::string_view field) {
                if (set || (field != "bool_and" && field != "bool_or")) return;
                layout.SetFilterSet(FilterSet::Create(field == "bool_or" ? kAny : kAll));
                set = layout.GetFilterSet();
            });
            return;
        }
        Filter* current = nullptr;
        ForEachField(line, [&](size_t index, std::string_view field) {
            if (index == 0) {
                // The filter belongs to the view set, so the parameters set below change that
                // filter itself, not a copy. An unknown id leaves it null, and the rest of the
                // line is ignored.
                current = views.FindActivityFilter(FieldInt(field));
                if (current) set->Add(current);
            } else if (index == 1 && current) {
                current->firstParameter = WidenLayoutBytes(field);
            } else if (index == 2 && current) {
                const std::wstring unit = WidenLayoutBytes(field);
                // A unit that matches none of the three labels is ignored, and the filter keeps
                // the unit it had.
                if (unit == GetLabel(kDaysLabel) || unit == GetLabel(kWeeksLabel) ||
                    unit == GetLabel(kMonthsLabel))
                    current->secondParameter = unit;
            }
        });
        // Must wait until the whole line is read, because the value is built from both parameters.
        if (current) RebuildParameterValue(views.GetDocument(), *current);
    });
    return true;
}

std::optional<std::string> FormatFilterConfig(Layout& layout) {
    const FilterSet* set = layout.GetFilterSet();
    if (!set) return std::nullopt;
    std::string out = set->Mode() == kAll ? "bool_and\n" : "bool_or\n";
    for (const Filter* filter : set->Filters()) {
        if (!filter) continue;
        out += std::to_string(filter->Id());
        // Both parameters, so that a parameterised filter keeps its unit.
        if (!filter->firstParameter.empty() || !filter->secondParameter.empty()) {
            out += '\t';
            AppendNarrow(out, filter->firstParameter);
        }
        if (!filter->secondParameter.empty()) {
            out += '\t';
            AppendNarrow(out, filter->secondParameter);
        }
        out += '\n';
    }
    return out;
}

bool WriteFilterConfig(Layout& layout, const std::filesystem::path& folder) {
    const std::optional<std::string> bytes = FormatFilterConfig(layout);
    // No set differs from an empty one: a set without filters still writes its mode line.
    if (!bytes) return true;
    if (!platform::EnsureFolder(folder)) return false;
    return platform::ReplaceFile(folder / ConfigFileName(layout.ViewName(), kFilterFileSuffix),
                                 *bytes);
}

}  // namespace kestrel::view
