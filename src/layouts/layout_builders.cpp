/*
 * Turns parsed layout trees into layout objects and files them in the view set, which owns them;
 * the builders return plain pointers. A layout is named first, because the paths of its column
 * configuration files come from that name. Each column list is then taken from its configuration
 * file or, when that gives none, from the nodes of the tree. Grouping, sorting, band colours, bars
 * and timescale come from the tree, with keys looked up in the document's field catalogue.
 * Activity layouts can also define filters, which join the view set's shared list while the layout
 * is still being built. Appending the finished layout is the last step.
 */
#include "layouts/layout_builders.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/column_config.h"
#include "layouts/layout.h"
#include "layouts/layout_reader.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "values/data_parser.h"

namespace kestrel::view {
namespace {

using document::FieldCatalog;
using document::FieldDef;
using document::FieldTable;

const data_props* Prop(const data_node& node, const wchar_t* key) { return node.find_prop(key); }

// Null when there is no document or it has no catalogue. Lookup accepts that null and finds
// nothing, so a layout can still be built and its columns go to the kept entries where the rule
// keeps them.
const FieldCatalog* CatalogOf(const ViewSet& views) {
    const document::Document* document = views.GetDocument();
    return document && document->fields ? document->fields.get() : nullptr;
}

const FieldDef* Lookup(const FieldCatalog* catalog, FieldTable table, const std::wstring& key) {
    return catalog ? FindFieldByKey(*catalog, table, key) : nullptr;
}

// Reads the layout's view name, so SetViewName has to come before the first call; otherwise the
// path would be made from an empty name.
std::filesystem::path ConfigPath(const ViewSet& views, ViewType type, const Layout& layout,
                                 std::string_view suffix) {
    return views.ConfigFile(type, layout.ViewName(), suffix);
}

// How the children of a column-list node become columns.
struct ColumnRule {
    // The builders fill this structure by position, so the order of its members must not change
    // without changing each of those calls.
    FieldTable table;
    // Chooses which id `add` receives: BaseId when true, FieldId when false. The main lists and
    // the spreadsheet take field ids; the resource, predecessor and successor lists of an activity
    // layout take base ids.
    bool useBaseId;
    /// Fields the opened file lacks (and unknown keys) become kept entries; otherwise they are
    /// added anyway (known keys) or dropped (unknown ones).
    bool keepMissing;
    // Appends to the target list. It holds a plain pointer to the layout, which is enough because
    // the rule lives only for one ReadColumnNodes call.
    std::function<void(uint32_t, float)> add;
    // May be null when keepMissing is false, as for the predecessor and successor lists.
    KeptEntries* kept;
};

// Sends each child either to `add` or to the kept entries. A null list, meaning the tree lacks
// that node, leaves both untouched.
void ReadColumnNodes(const FieldCatalog* catalog, const data_node* list, const ColumnRule& rule) {
    if (!list) return;
    int32_t position = 0;
    for (const auto& child : list->Children()) {
        // Counts every child, including null ones and those that give no column, so a kept entry
        // remembers its place in the layout file. In a list of a known, an unknown and a known
        // key, the unknown one is kept at 1 although the columns end up at 0 and 1.
        const int32_t i = position++;
        if (!child) continue;
        const std::wstring name = child->get_name();
        const data_props* width = Prop(*child, L"width");
        const FieldDef* def = Lookup(catalog, rule.table, name);
        // An available field is added under either rule. A known but unavailable one is added only
        // when the rule does not keep missing fields; otherwise it goes to the branch below
        // together with unknown keys.
        if (def && (def->IsAvailable() || !rule.keepMissing)) {
            // A column that could be added but has no width is dropped. It does not become a kept
            // entry either, as that branch is for missing and unknown fields.
            if (width)
                rule.add(rule.useBaseId ? def->BaseId() : def->FieldId(),
                         ParseLayoutWidth(width->get_value()));
        } else if (rule.keepMissing && rule.kept) {
            // Unlike an added column, a kept entry needs no width in the file: the default stands
            // in, so the name is not lost.
            const float w =
                width ? ParseLayoutWidth(width->get_value(), kDefaultKeptWidth) : kDefaultKeptWidth;
            rule.kept->emplace(i, KeptEntry{name, w});
        }
    }
}

// Anything but the exact word "bool_or", a missing property included, combines with kAll.
uint32_t CombineMode(const data_props* prop) {
    return prop && prop->get_value() == L"bool_or" ? kAny : kAll;
}

void ApplyShowCodeValue(GroupBy& group, const data_node& child) {
    const data_props* p = Prop(child, L"show_code_value");
    if (!p) return;
    const std::wstring v = p->get_value();
    // Any other letter matches none of the three tests and leaves the group at the value it was
    // created with.
    if (v == L"C") group.showCodeValue = 0;
    if (v == L"V") group.showCodeValue = 1;
    if (v == L"B") group.showCodeValue = 2;
}

// The flag sits on a Caption child and not on the group node itself; without that child or its
// property the group keeps its own value.
void ApplyUseTitle(GroupBy& group, const data_node& child) {
    if (const data_node* caption = child.find_child(L"Caption"))
        if (const data_props* p = Prop(*caption, L"use_title"))
            group.useTitle = p->get_value() == L"Y";
}

void ApplyIncludeAll(GroupBy& group, const data_node& child) {
    if (const data_props* p = Prop(child, L"include_all"))
        group.includeAll = p->get_value() == L"Y";
}

// Sort keys are stored by BaseId, whereas the GroupBys loops in the builders store FieldId, so the
// two kinds of id must not be compared directly.
void ReadSortAndLevels(const FieldCatalog* catalog, FieldTable table, const data_node& groupSort,
                       GroupSortBy& target) {
    if (const data_node* sorts = groupSort.find_child(L"SortBys")) {
        for (const auto& child : sorts->Children()) {
            const data_props* source = Prop(*child, L"source_field");
            const data_props* type = Prop(*child, L"sort_type");
            // A sort needs both its field and its direction. Only "ASC" gives 0; every other word
            // sorts descending.
            if (!source || !type) continue;
            if (const FieldDef* def = Lookup(catalog, table, source->get_value()))
                target.AddSortBy(def->BaseId(), type->get_value() == L"ASC" ? 0 : 1);
        }
    }
    if (const data_node* levels = groupSort.find_child(L"Levels")) {
        for (const auto& child : levels->Children()) {
            const data_props* back = Prop(*child, L"back_color");
            // The background colour is what makes a level. A node without it adds none, while a
            // missing text colour just leaves the one the new level already has.
            if (!back) continue;
            GroupLevel* level = target.AddLevel(ParseLayoutColor(back->get_value()));
            if (const data_props* text = Prop(*child, L"color"))
                level->SetTextColor(ParseLayoutColor(text->get_value()));
        }
    }
}

// Null tells that the bar has no such part, which is the result when the node, its shape or its
// colour is missing. Only the border is optional and falls back to black.
std::unique_ptr<GanttBarPart> ReadBarPart(const data_node& bar, const wchar_t* name) {
    const data_node* node = bar.find_child(name);
    if (!node) return nullptr;
    const data_props* shape = Prop(*node, L"shape");
    const data_props* color = Prop(*node, L"color");
    if (!shape || !color) return nullptr;
    const data_props* border = Prop(*node, L"border_color");
    return GanttBarPart::Create(ParseLayoutInt(shape->get_value()),
                                ParseLayoutColor(color->get_value()),
                                border ? ParseLayoutColor(border->get_value()) : Color::Black, 1);
}

// Bars of GanttSettings/GanttBars; their filter ids are resolved now, in the given catalogue.
void ReadGanttBars(const FieldCatalog* catalog, FieldTable table, const data_node* settings,
                   const std::function<Filter*(int32_t)>& findFilter, GanttBarList& bars) {
    // Null settings are accepted, so callers can pass the result of find_child unchecked.
    const data_node* list = settings ? settings->find_child(L"GanttBars") : nullptr;
    if (!list) return;
    for (const auto& child : list->Children()) {
        int32_t rowPosition = 1;
        if (const data_props* p = Prop(*child, L"row_position")) {
            const int32_t value = ParseLayoutInt(p->get_value());
            // The unsigned cast catches negative numbers with the same test: -1 becomes 4294967295
            // and ends as 2, just like 3 does. A bar without the property stays at 1.
            rowPosition = uint32_t(value) > 2 ? 2 : value;
        }
        const data_props* startKey = Prop(*child, L"start_source_field");
        const data_props* endKey = Prop(*child, L"end_source_field");
        // A bar is made only if both date fields are given and known to the catalogue. Whether the
        // opened file really has them is not asked here, so bars may still be removed after
        // loading.
        if (!startKey || !endKey) continue;
        const FieldDef* start = Lookup(catalog, table, startKey->get_value());
        const FieldDef* end = Lookup(catalog, table, endKey->get_value());
        if (!start || !end) continue;
        // The file stores whether a bar is hidden and the bar stores whether it is visible, hence
        // the negation.
        GanttBar* bar = bars.AddBar(child->get_name(), start->BaseId(), end->BaseId(),
                                    !IsYes(Prop(*child, L"hide")), IsYes(Prop(*child, L"summary")),
                                    rowPosition);
        // Without filter entries the bar's filter stays null. With entries of which none can be
        // found it gets an empty set, so code that uses bars must tell the two apart.
        if (const data_node* filters = child->find_child(L"FilterList");
            filters && filters->child_count() > 0) {
            auto set = FilterSet::Create(CombineMode(Prop(*filters, L"source_field")));
            for (const auto& f : filters->Children()) {
                if (const data_props* id = Prop(*f, L"filter_id"))
                    if (Filter* filter = findFilter(ParseLayoutInt(id->get_value())))
                        set->Add(filter);
            }
            bar->filter = std::move(set);
        }
        bar->middle = ReadBarPart(*child, L"MidRect");
        bar->startPoint = ReadBarPart(*child, L"StartPoint");
        bar->endPoint = ReadBarPart(*child, L"EndPoint");
        if (const data_node* labels = child->find_child(L"Labels")) {
            for (const auto& label : labels->Children()) {
                const data_props* position = Prop(*label, L"position");
                const FieldDef* def = Lookup(catalog, table, label->get_name());
                // The field key is the label node's own name, not a property. "L" places the label
                // left, any other word right.
                if (def && position)
                    bar->AddLabel(def->BaseId(), position->get_value() == L"L" ? 0 : 1);
            }
        }
    }
}

// Sets the unit alone; the period width keeps its default whatever the node holds.
void ReadDateRange(const data_node& root, DateRange& range) {
    const data_node* node = root.find_child(L"DateRange");
    const data_props* scale = node ? Prop(*node, L"date_scale") : nullptr;
    if (!scale) return;
    // A unit no chart can draw would leave the timescale without columns: keep the default.
    const int32_t unit = ParseLayoutInt(scale->get_value());
    if (IsTimescaleUnit(unit)) range.unit = unit;
}

// A filter definition of an activity layout file; conditions on fields the file lacks make it
// unusable but stay in it.
std::unique_ptr<Filter> BuildFilter(const document::Document* document,
                                    const data_node& definition) {
    auto filter = Filter::Create(PropText(Prop(definition, L"filter_name")));
    filter->SetId(ParseLayoutInt(PropText(Prop(definition, L"filter_id"))));
    // The mode also decides whether the children are read at all. Without it the conditions are
    // skipped and the filter stays usable with its empty root.
    const data_props* mode = Prop(definition, L"source_field");
    // Every stored filter has a root: a definition without a mode gets an empty "all" group.
    auto root = FilterGroup::Create(CombineMode(mode));
    bool usable = true;
    if (mode) {
        for (const auto& child : definition.Children()) {
            if (!child) continue;
            const std::wstring kind = PropText(Prop(*child, L"source_field"));
            // Groups and conditions share the same property: one of the two mode words marks a
            // nested group, anything else names the field of a condition.
            if (kind == L"bool_or" || kind == L"bool_and") {
                root->AddChild(ParseFilterGroup(document, *child, 1));
                continue;
            }
            const FieldDef* field = ParseFilterTarget(document, *child);
            if (!field || !field->IsAvailable()) usable = false;
            // The condition is added even when `field` is null or unavailable, so the definition
            // stays whole and only the usable flag records the problem.
            root->AddChild(ParseFilterCondition(document, *child, field));
        }
    }
    filter->SetRoot(std::move(root));
    filter->SetUsable(usable);
    return filter;
}

// The view set owns the new filter. Each list element is a smart pointer, so the returned address
// stays valid when later definitions make the list grow.
Filter* DefineFilter(ViewSet& views, const data_node& definition) {
    views.ActivityFilters().push_back(BuildFilter(views.GetDocument(), definition));
    return views.ActivityFilters().back().get();
}

template <class L>
L* Append(ViewSet& views, ViewType type, std::unique_ptr<L> layout) {
    // The address is taken before the move, since `layout` is null afterwards. It stays valid as
    // long as the view set keeps the layout.
    L* raw = layout.get();
    views.Layouts(type).push_back(std::move(layout));
    return raw;
}

// Activity grouping: source_field, else column_title, else join_path; fieldname when none of
// them gave a field.
std::optional<uint32_t> ActivityGroupField(const FieldCatalog* catalog, const data_node& child) {
    // The first property that is present picks the branch, even if its value leads nowhere. A node
    // with an unknown source_field and a good column_title therefore skips the title and goes
    // straight to fieldname.
    std::optional<uint32_t> field;
    if (const data_props* source = Prop(child, L"source_field")) {
        if (const FieldDef* def = Lookup(catalog, FieldTable::Activity, source->get_value()))
            field = def->FieldId();
    } else if (const data_props* title = Prop(child, L"column_title")) {
        std::wstring text = title->get_value();
        // Titles can be stored escaped in the file, and the catalogue is searched with the plain
        // text.
        UnescapeLayoutText(text);
        if (catalog)
            if (const FieldDef* def = catalog->FindActivityFieldByTitle(text))
                field = def->FieldId();
    } else if (const data_props* join = Prop(child, L"join_path")) {
        // PROJWBS is the one join path understood here; another path leaves the field open for
        // fieldname.
        if (join->get_value() == L"PROJWBS") field = document::kActivityWbsField;
    }
    if (!field)
        if (const data_props* name = Prop(child, L"fieldname"))
            if (const FieldDef* def = Lookup(catalog, FieldTable::Activity, name->get_value()))
                field = def->FieldId();
    return field;
}

// A source_field wins over everything else, and if its key is unknown there is no second try. The
// other cases depend on whether title and join path come together or alone.
std::optional<uint32_t> AssignmentGroupField(const FieldCatalog* catalog, const data_node& child) {
    const data_props* source = Prop(child, L"source_field");
    const data_props* title = Prop(child, L"column_title");
    const data_props* join = Prop(child, L"join_path");
    const FieldDef* def = nullptr;
    if (source) {
        def = Lookup(catalog, FieldTable::Assignment, source->get_value());
    } else if (title && join) {
        const std::wstring path = join->get_value();
        const std::wstring text = title->get_value();
        // The sizes 18 and 14 are the lengths of the two prefixes, so at least one character must
        // follow. "TASK.ACTVCODE_5" has 15 and passes, the bare prefix does not. The path only
        // tells which table to search; the title then finds the field.
        if (path.size() > 18 && path.starts_with(L"TASKRSRC.RSRCCATG_")) {
            if (catalog) def = catalog->FindResourceFieldByTitle(text);
        } else if (path.size() > 14 && path.starts_with(L"TASK.ACTVCODE_")) {
            if (catalog) def = catalog->FindActivityFieldByTitle(text);
        } else if (path == L"TASK.PROJWBS") {
            // This id and the two returned below are fixed, so they are given even when the
            // document has no catalogue.
            return document::kAssignmentWbsField;
        }
    } else if (title) {
        if (catalog) def = catalog->FindAssignmentFieldByTitle(title->get_value());
    } else if (join) {
        if (join->get_value() == L"RSRC") return document::kAssignmentResourceIdField;
        if (join->get_value() == L"TASK") return document::kAssignmentActivityIdField;
    }
    if (def) return def->FieldId();
    return std::nullopt;
}

// WBS and project layouts share everything but their tables, filter catalogues and grouping.
template <class L>
L* BuildGanttTableLayout(ViewSet& views, const data_node& root, ViewType type, std::wstring name) {
    const FieldCatalog* catalog = CatalogOf(views);
    // `type` must fit L: this flag chooses the table, the grouping rules and the filter list,
    // while L only decides which class is created.
    const bool wbs = type == ViewType::Wbs;
    const FieldTable table = wbs ? FieldTable::Wbs : FieldTable::Project;
    auto layout = std::make_unique<L>(views.GetDocument());
    layout->SetViewType(type);
    layout->SetViewName(std::move(name));

    // The nodes are used only when the configuration file did not supply the list. Reading both
    // would put the columns in twice, since AddColumn does not check for duplicates.
    if (!ReadColumnConfig(*layout, ColumnFile::Main,
                          ConfigPath(views, type, *layout, ColumnFileSuffix(ColumnFile::Main)))) {
        L* target = layout.get();
        ReadColumnNodes(
            catalog, MainColumnList(root, type),
            {table, false, true, [target](uint32_t id, float w) { target->AddColumn(id, w); },
             target->GetKeptColumnEntries()});
    }

    if (const data_node* groupSort = root.find_child(L"GroupSortBy")) {
        GroupSortBy& target = *layout->GetGroupSortBy();
        if (const data_node* groups = groupSort->find_child(L"GroupBys")) {
            for (const auto& child : groups->Children()) {
                std::optional<uint32_t> field;
                const data_props* source = Prop(*child, L"source_field");
                const data_props* title = Prop(*child, L"column_title");
                const data_props* join = Prop(*child, L"join_path");
                if (source) {
                    if (const FieldDef* def = Lookup(catalog, table, source->get_value()))
                        field = def->FieldId();
                } else if (!wbs && title) {
                    if (catalog)
                        if (const FieldDef* def =
                                catalog->FindProjectFieldByTitle(title->get_value()))
                            field = def->FieldId();
                } else if (join) {
                    const std::wstring path = join->get_value();
                    // "OBS" stands for the responsible manager in both tables, each with its own
                    // field id. "PROJWBS" has a meaning only when grouping WBS rows.
                    if (path == L"OBS")
                        field = wbs ? document::kWbsResponsibleManagerField
                                    : document::kProjectResponsibleManagerField;
                    if (wbs && path == L"PROJWBS") field = document::kWbsCodeField;
                }
                if (!field) continue;
                GroupBy& group = *target.AddGroupBy(*field);
                ApplyIncludeAll(group, *child);
                // WBS groups keep the defaults for code or value and for the title, even if the
                // node holds those properties.
                if (!wbs) {
                    ApplyShowCodeValue(group, *child);
                    ApplyUseTitle(group, *child);
                }
            }
        }
        ReadSortAndLevels(catalog, table, *groupSort, target);
    }

    ReadGanttBars(
        catalog, table, root.find_child(L"GanttSettings"),
        [&views, wbs](int32_t id) {
            // The same number can name different filters in the two lists, so the lookup must
            // follow the view type.
            return wbs ? views.FindWbsFilter(id) : views.FindProjectFilter(id);
        },
        *layout->GetGanttBars());
    ReadDateRange(root, *layout->GetDateRange());
    return Append(views, type, std::move(layout));
}

}  // namespace

// Fills the largest of the layouts: main columns, grouping, filters and bars come from the
// TaskView node, the timescale and the three detail lists from the root. A tree without TaskView
// still gives a valid layout with those later parts.
ActivityLayout* BuildActivityLayout(ViewSet& views, const data_node& root, std::wstring name) {
    const FieldCatalog* catalog = CatalogOf(views);
    auto layout = std::make_unique<ActivityLayout>(views.GetDocument());
    ActivityLayout* target = layout.get();
    layout->SetViewName(std::move(name));
    // The lambda reads the view name when it is called, which works because the name is already
    // set.
    auto path = [&](ColumnFile kind) {
        return ConfigPath(views, ViewType::Activity, *target, ColumnFileSuffix(kind));
    };

    // A usable columns file gives the list even when the layout file has no task view.
    const bool columnsFromFile =
        ReadColumnConfig(*target, ColumnFile::Main, path(ColumnFile::Main));
    if (const data_node* taskView = root.find_child(L"TaskView")) {
        if (!columnsFromFile) {
            ReadColumnNodes(catalog, MainColumnList(root, ViewType::Activity),
                            {FieldTable::Activity, false, true,
                             [target](uint32_t id, float w) { target->AddColumn(id, w); },
                             target->GetKeptColumnEntries()});
        }

        if (const data_node* groupSort = taskView->find_child(L"GroupSortBy")) {
            GroupSortBy& grouping = *target->GetGroupSortBy();
            if (const data_node* groups = groupSort->find_child(L"GroupBys")) {
                for (const auto& child : groups->Children()) {
                    const std::optional<uint32_t> field = ActivityGroupField(catalog, *child);
                    // A group whose field cannot be resolved is left out, and deeper groups move
                    // up one level.
                    if (!field) continue;
                    GroupBy& group = *grouping.AddGroupBy(*field);
                    ApplyIncludeAll(group, *child);
                    if (const data_props* unit = Prop(*child, L"date_unit")) {
                        // Codes begin at 2 because 0 is no unit and 1 means duration intervals.
                        // "Q" gives 5; an unknown word leaves the group's unit unchanged.
                        static constexpr std::pair<const wchar_t*, int32_t> kUnits[] = {
                            {L"D", 2}, {L"W", 3}, {L"M", 4}, {L"Q", 5}, {L"Y", 6}};
                        for (const auto& [word, code] : kUnits)
                            if (unit->get_value() == word) group.dateUnit = code;
                    }
                    ApplyShowCodeValue(group, *child);
                    ApplyUseTitle(group, *child);
                }
            }
            ReadSortAndLevels(catalog, FieldTable::Activity, *groupSort, grouping);
        }

        if (const data_node* filterNode = taskView->find_child(L"Filter")) {
            // Without a mode no set is created, so GetFilterSet stays null and the children are
            // not read.
            if (const data_props* mode = Prop(*filterNode, L"source_field")) {
                target->SetFilterSet(FilterSet::Create(CombineMode(mode)));
                FilterSet* set = target->GetFilterSet();
                for (const auto& definition : filterNode->Children()) {
                    const data_props* id = Prop(*definition, L"filter_id");
                    if (!id) continue;
                    // A filter already known under this id is used as it is, and the definition in
                    // this layout is ignored. Layouts naming the same id thus share one filter
                    // object.
                    if (Filter* known = views.FindActivityFilter(ParseLayoutInt(id->get_value()))) {
                        set->Add(known);
                    } else if (Prop(*definition, L"filter_name")) {
                        set->Add(DefineFilter(views, *definition));
                    }
                }
            }
        }

        // Comes after the Filter node because the bars look up their filters at once: by now the
        // filters defined there are in the view set's list.
        ReadGanttBars(
            catalog, FieldTable::Activity, taskView->find_child(L"GanttSettings"),
            [&views](int32_t id) { return views.FindActivityFilter(id); }, *target->GetGanttBars());

        // These filters are only offered for choice. They join the view set's list without being
        // added to this layout's selected set.
        if (const data_node* offered = taskView->find_child(L"AvailableLayoutFilters")) {
            for (const auto& group : offered->Children()) {
                for (const auto& definition : group->Children()) {
                    const data_props* id = Prop(*definition, L"filter_id");
                    // Skipping ids that are already known keeps one entry per id, even when
                    // several groups or layouts repeat the same definition.
                    if (!id || views.FindActivityFilter(ParseLayoutInt(id->get_value()))) continue;
                    if (Prop(*definition, L"filter_name")) DefineFilter(views, *definition);
                }
            }
        }
    }

    ReadDateRange(root, *target->GetDateRange());

    // The resource list of an activity shows assignment fields. Missing ones are kept in a map of
    // their own, apart from the main columns, because both maps count positions from 0.
    if (!ReadColumnConfig(*target, ColumnFile::ActivityResources,
                          path(ColumnFile::ActivityResources))) {
        ReadColumnNodes(catalog, root.find_child(L"TaskRsrcColumns"),
                        {FieldTable::Assignment, true, true,
                         [target](uint32_t id, float w) { target->AddResourceColumn(id, w); },
                         target->GetKeptResourceEntries()});
    }
    // Relationship lists keep no missing entries: a known field is added even if the file lacks
    // it, an unknown key is dropped, and so no map is passed.
    if (!ReadColumnConfig(*target, ColumnFile::Predecessor, path(ColumnFile::Predecessor))) {
        ReadColumnNodes(
            catalog, root.find_child(L"TaskPredColumns"),
            {FieldTable::Predecessor, true, false,
             [target](uint32_t id, float w) { target->AddPredColumn(id, w); }, nullptr});
    }
    if (!ReadColumnConfig(*target, ColumnFile::Successor, path(ColumnFile::Successor))) {
        ReadColumnNodes(
            catalog, root.find_child(L"TaskSuccColumns"),
            {FieldTable::Successor, true, false,
             [target](uint32_t id, float w) { target->AddSuccColumn(id, w); }, nullptr});
    }
    return Append(views, ViewType::Activity, std::move(layout));
}

WBSLayout* BuildWBSLayout(ViewSet& views, const data_node& root, std::wstring name) {
    return BuildGanttTableLayout<WBSLayout>(views, root, ViewType::Wbs, std::move(name));
}

ProjectLayout* BuildProjectLayout(ViewSet& views, const data_node& root, std::wstring name) {
    return BuildGanttTableLayout<ProjectLayout>(views, root, ViewType::Project, std::move(name));
}

// Only the main columns are read for this view; grouping and sort nodes in the tree are not looked
// at.
ResourceLayout* BuildResourceLayout(ViewSet& views, const data_node& root, std::wstring name) {
    const FieldCatalog* catalog = CatalogOf(views);
    auto layout = std::make_unique<ResourceLayout>(views.GetDocument());
    ResourceLayout* target = layout.get();
    layout->SetViewName(std::move(name));
    if (!ReadColumnConfig(
            *target, ColumnFile::Main,
            ConfigPath(views, ViewType::Resource, *target, ColumnFileSuffix(ColumnFile::Main)))) {
        ReadColumnNodes(catalog, MainColumnList(root, ViewType::Resource),
                        {FieldTable::Resource, false, true,
                         [target](uint32_t id, float w) { target->AddColumn(id, w); },
                         target->GetKeptColumnEntries()});
    }
    return Append(views, ViewType::Resource, std::move(layout));
}

// Two independent column lists are filled, each with its own configuration file and kept entries,
// so one may come from its file and the other from the tree.
AssignmentLayout* BuildAssignmentLayout(ViewSet& views, const data_node& root, std::wstring name) {
    const FieldCatalog* catalog = CatalogOf(views);
    auto layout = std::make_unique<AssignmentLayout>(views.GetDocument());
    AssignmentLayout* target = layout.get();
    layout->SetViewName(std::move(name));
    auto path = [&](ColumnFile kind) {
        return ConfigPath(views, ViewType::Assignment, *target, ColumnFileSuffix(kind));
    };
    if (!ReadColumnConfig(*target, ColumnFile::Main, path(ColumnFile::Main))) {
        ReadColumnNodes(catalog, MainColumnList(root, ViewType::Assignment),
                        {FieldTable::Assignment, false, true,
                         [target](uint32_t id, float w) { target->AddColumn(id, w); },
                         target->GetKeptColumnEntries()});
    }
    if (!ReadColumnConfig(*target, ColumnFile::Spreadsheet, path(ColumnFile::Spreadsheet))) {
        // The spreadsheet keys belong to the usage table; looking them up among assignment fields
        // would resolve them to the wrong table's ids.
        ReadColumnNodes(catalog, root.find_child(L"DateGridFields"),
                        {FieldTable::Usage, false, true,
                         [target](uint32_t id, float w) { target->AddSpreadsheetColumn(id, w); },
                         target->GetKeptSpreadsheetEntries()});
    }
    if (const data_node* groupSort = root.find_child(L"GroupSortBy")) {
        GroupSortBy& grouping = *target->GetGroupSortBy();
        if (const data_node* groups = groupSort->find_child(L"GroupBys")) {
            for (const auto& child : groups->Children()) {
                // Grouping may end on a field found through the resource or activity tables, while
                // the sort keys below are looked up among assignment fields only.
                const std::optional<uint32_t> field = AssignmentGroupField(catalog, *child);
                if (!field) continue;
                GroupBy& group = *grouping.AddGroupBy(*field);
                ApplyIncludeAll(group, *child);
                ApplyShowCodeValue(group, *child);
                ApplyUseTitle(group, *child);
            }
        }
        ReadSortAndLevels(catalog, FieldTable::Assignment, *groupSort, grouping);
    }
    ReadDateRange(root, *target->GetDateRange());
    return Append(views, ViewType::Assignment, std::move(layout));
}

// The one place that knows where the main list sits: below TaskView for activities, directly below
// the root for the other views. The builders and GivesTableColumns both rely on it; null means
// there is no list.
const data_node* MainColumnList(const data_node& root, ViewType type) {
    if (type != ViewType::Activity) return root.find_child(L"Columns");
    const data_node* taskView = root.find_child(L"TaskView");
    return taskView ? taskView->find_child(L"Columns") : nullptr;
}

// Tells before any file is open whether the tree would give the view at least one main column. One
// matching child is enough, so the answer says nothing about the rest of the list.
bool GivesTableColumns(const data_node& root, ViewType type) {
    const data_node* list = MainColumnList(root, type);
    if (!list) return false;
    // The built-in fields only: which columns a file adds is known once it is open.
    static const FieldCatalog builtIn;
    // Keys with these beginnings are absent from the built-in catalogue, so the prefix alone has
    // to be accepted as a sign of a real column.
    static constexpr std::wstring_view kAddedPrefixes[] = {L"user_field_", L"actv_code_",
                                                           L"proj_code_", L"res_code_"};
    const FieldTable table = ViewTypeRowOf(type).mainTable;
    for (const auto& child : list->Children()) {
        // A child without a width does not count, in line with ReadColumnNodes, which adds no
        // column for it.
        if (!child || !Prop(*child, L"width")) continue;
        const std::wstring key = child->get_name();
        if (FindFieldByKey(builtIn, table, key)) return true;
        // Lower-cases a copy, and only the letters A to Z, so the result does not depend on the
        // locale. "USER_FIELD_12" is accepted this way, while "user_field_" alone fails the size
        // test because nothing follows the prefix.
        std::wstring lower = key;
        for (wchar_t& c : lower)
            if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
        for (std::wstring_view prefix : kAddedPrefixes)
            if (lower.size() > prefix.size() && lower.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace kestrel::view
