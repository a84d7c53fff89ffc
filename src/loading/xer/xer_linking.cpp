// Linking an XER document once its rows are read: the id indexes, every link between records,
// the columns of the file's user fields and codes, and its currency.
#include "loading/xer/xer_document.h"

#include <algorithm>
#include <cwctype>
#include <latch>
#include <type_traits>
#include <unordered_map>

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_values.h"
#include "model/for_chunks.h"
#include "model/fresh_pages.h"
#include "values/number_format.h"
#include "values/s_number.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

/// An index of a record list by one id; the first record of an id in file order wins.
template <class R, class Id>
IdIndex<R> IndexBy(const Records<R>& records, Id id) {
    IdIndex<R> index;
    index.Build(records, [&](const R& r) { return id(r).value(); });
    return index;
}

template <class R>
R* Lookup(const IdIndex<R>& index, const s_unsigned_long& id) {
    return index.Find(id.value());
}

// How far ahead of its use a lookup's slot is asked for.
constexpr size_t kPrefetchAhead = 16;

/// Cuts every parent cycle of a tree: the node whose parent link closes a cycle becomes a root.
/// Linear in the number of nodes, whatever the depth.
template <class R>
void CutParentCycles(const Records<R>& nodes) {
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::unordered_map<const R*, uint8_t> state;
    state.reserve(nodes.size());
    std::vector<R*> path;
    for (const auto& start : nodes) {
        path.clear();
        R* node = start.get();
        while (node && state[node] == kUnseen) {
            state[node] = kOnPath;
            path.push_back(node);
            R* parent = node->parent;
            if (parent && state[parent] == kOnPath) {
                // The link from node to parent closes a cycle: drop it.
                if constexpr (requires { parent->children; }) {
                    auto& siblings = parent->children;
                    siblings.erase(std::remove(siblings.begin(), siblings.end(), node),
                                   siblings.end());
                }
                node->parent = nullptr;
                break;
            }
            node = parent;
        }
        for (R* n : path) state[n] = kDone;
    }
}

// Characters of ancestry a code path keeps, nearest ancestors first; a longer one starts "...".
// No one reads a longer path in a cell, and a deep chain must not cost the square of its depth.
constexpr size_t kMaxShownAncestry = 128;

/// "A.B.C": the short names of a code's ancestors and its own, read before any path was made.
template <class R, class Name>
void ResolveCodePaths(const Records<R>& codes, Name shortName) {
    std::unordered_map<const R*, std::wstring> own;
    own.reserve(codes.size());
    for (const auto& c : codes) own.emplace(c.get(), shortName(*c).text());
    std::vector<const std::wstring*> names;
    for (const auto& c : codes) {
        if (!c->parent) continue;
        names.clear();
        // Every step adds at least the dot, so the walk ends within the kept length whatever
        // the depth; cycles were cut.
        size_t chars = 0;
        bool cut = false;
        for (const R* p = c->parent; p; p = p->parent) {
            const std::wstring& name = own[p];
            chars += name.size() + 1;
            if (chars > kMaxShownAncestry) {
                cut = true;
                break;
            }
            names.push_back(&name);
        }
        std::wstring path = cut ? L"..." : L"";
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            path += **it;
            path += L'.';
        }
        path += own[c.get()];
        shortName(*c).set_text(std::move(path));  // built from stored, undoubled texts
    }
}

std::wstring LowerWithUnderscores(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& ch : key) ch = ch == L' ' ? L'_' : wchar_t(std::towlower(wint_t(ch)));
    return key;
}

/// How the pickers and layout files see one family of code columns.
struct CodeColumns {
    FieldTable table;
    uint32_t family;       // the base id the family's columns share
    uint32_t (*columnId)(uint32_t typeId);  // a column's id from its type's id
    uint32_t tableIndex;   // the kind of record the values belong to
    uint32_t columnGroup;  // where the pickers file the columns
    std::wstring_view keyPrefix;
};

constexpr CodeColumns kActivityCodeColumns{.table = FieldTable::Activity,
                                           .family = kActivityCodeFamily,
                                           .columnId = ActivityCodeColumnId,
                                           .tableIndex = 0,
                                           .columnGroup = 2,
                                           .keyPrefix = L"actv_code_"};
constexpr CodeColumns kProjectCodeColumns{.table = FieldTable::Project,
                                          .family = kProjectCodeFamily,
                                          .columnId = ProjectCodeColumnId,
                                          .tableIndex = 1,
                                          .columnGroup = 5,
                                          .keyPrefix = L"proj_code_"};
constexpr CodeColumns kResourceCodeColumns{.table = FieldTable::Resource,
                                           .family = kResourceCodeFamily,
                                           .columnId = ResourceCodeColumnId,
                                           .tableIndex = 3,
                                           .columnGroup = 6,
                                           .keyPrefix = L"res_code_"};

/// One code type as its column shows it.
struct CodeType {
    uint32_t id;
    std::wstring title;
    uint32_t projectId = 0;  // a type of one project's codes: that project
};

/// Adds a code type's column (text, no summary, available) and answers its key,
/// "<prefix><title>[_<project>]_id", which also names the column in layout files.
std::wstring AddCodeColumn(FieldCatalog& fields, const CodeColumns& columns, const CodeType& type) {
    std::wstring key = std::wstring(columns.keyPrefix) + LowerWithUnderscores(type.title);
    if (type.projectId != 0) key += L"_" + std::to_wstring(type.projectId);
    key += L"_id";
    fields.AddRunTimeColumn(
        columns.table,
        FieldDef::RunTimeColumn(columns.family, columns.columnId(type.id), type.title,
                                columns.columnGroup, kTextKind, columns.tableIndex, kNoSummary, key,
                                ToNarrow(key), 1));
    return key;
}

/// Gives each code its type and parent, cuts parent cycles and makes the code paths ("A.B.C").
template <class Code, class Type>
void LinkCodes(const Records<Code>& codes, const IdIndex<Type>& typeById,
               const IdIndex<Code>& codeById, s_unsigned_long Code::*typeId,
               s_unsigned_long Code::*parentId, s_string Code::*shortName) {
    for (auto& code : codes) {
        code->code_type = Lookup(typeById, (*code).*typeId);
        if (((*code).*parentId).value() == 0) continue;
        Code* parent = Lookup(codeById, (*code).*parentId);
        if (parent && parent != code.get()) code->parent = parent;
    }
    // Codes whose parents loop are cut there; paths come from the whole chain, whatever the order.
    CutParentCycles(codes);
    ResolveCodePaths(codes, [shortName](Code& c) -> s_string& { return c.*shortName; });
}

/// The members in which the records of project codes, or of resource codes, keep their ids and
/// names: the two families link alike.
template <class Type, class Code, class Assignment, class Owner>
struct OwnerCodeMembers {
    s_unsigned_long Type::*typeId;
    s_string Type::*typeName;
    s_unsigned_long Code::*codeId;
    s_unsigned_long Code::*codeTypeId;
    s_unsigned_long Code::*parentId;
    s_string Code::*shortName;
    IdCell Assignment::*assignedCode;
    IdCell Assignment::*assignedType;
    IdCell Assignment::*ownerId;
    Owner* Assignment::*owner;
};

// Project codes are the "proj_catg" columns of projects, resource codes the "rsrc_catg" columns
// of resources: the members' names follow from those two stems.
#define KESTREL_OWNER_CODE_MEMBERS(Family, stem, OwnerRecord, ownerStem, ownerMember)          \
    OwnerCodeMembers<Family##CodeTypeRecord, Family##CodeRecord, Family##CodeAssignmentRecord, \
                     OwnerRecord> {                                                            \
        &Family##CodeTypeRecord::stem##_type_id, &Family##CodeTypeRecord::stem##_type,         \
            &Family##CodeRecord::stem##_id, &Family##CodeRecord::stem##_type_id,               \
            &Family##CodeRecord::parent_##stem##_id, &Family##CodeRecord::stem##_short_name,   \
            &Family##CodeAssignmentRecord::stem##_id,                                          \
            &Family##CodeAssignmentRecord::stem##_type_id,                                     \
            &Family##CodeAssignmentRecord::ownerStem##_id,                                     \
            &Family##CodeAssignmentRecord::ownerMember                                         \
    }

/// A column per code type, the code tree, and each code assignment's owner (from linking's own
/// index of the owners), code and type.
template <class Type, class Code, class Assignment, class Owner>
void AddOwnerCodes(FieldCatalog& fields, const CodeColumns& columns, const Records<Type>& types,
                   const Records<Code>& codes, const Records<Assignment>& assignments,
                   const IdIndex<Owner>& ownerById,
                   const OwnerCodeMembers<Type, Code, Assignment, Owner>& m) {
    for (auto& type : types) {
        type->column_key = AddCodeColumn(
            fields, columns,
            {.id = ((*type).*m.typeId).value(), .title = ((*type).*m.typeName).text()});
    }
    const auto typeById = IndexBy(
        types, [&m](const Type& r) -> auto& { return r.*m.typeId; });
    const auto codeById = IndexBy(
        codes, [&m](const Code& r) -> auto& { return r.*m.codeId; });
    LinkCodes(codes, typeById, codeById, m.codeTypeId, m.parentId, m.shortName);
    for (auto& a : assignments) {
        (*a).*m.owner = Lookup(ownerById, (*a).*m.ownerId);
        a->code = Lookup(codeById, (*a).*m.assignedCode);
        a->code_type = Lookup(typeById, (*a).*m.assignedType);
    }
}

}  // namespace

/// The id indexes linking looks records up in, built once for every step, and what assignments
/// read of their activity, kept by the activity's position.
struct Document_xer::LinkIndexes {
    explicit LinkIndexes(const Document_xer& d)
        : projectById(IndexBy(
              d.projects, [](const ProjectRecord& r) -> auto& { return r.proj_id; })),
          obsById(IndexBy(
              d.obs, [](const ObsRecord& r) -> auto& { return r.obs_id; })),
          calendarById(IndexBy(
              d.calendars, [](const CalendarRecord& r) -> auto& { return r.clndr_id; })),
          resourceById(IndexBy(
              d.resources, [](const ResourceRecord& r) -> auto& { return r.rsrc_id; })),
          roleById(IndexBy(
              d.roles, [](const RoleRecord& r) -> auto& { return r.role_id; })),
          shiftById(IndexBy(
              d.shifts, [](const ShiftRecord& r) -> auto& { return r.shift_id; })),
          currencyById(IndexBy(
              d.currencies, [](const CurrencyRecord& r) -> auto& { return r.curr_id; })),
          unitById(IndexBy(
              d.units_of_measure, [](const UnitOfMeasureRecord& r) -> auto& { return r.unit_id; })),
          curveById(IndexBy(
              d.resource_curves, [](const ResourceCurveRecord& r) -> auto& { return r.curv_id; })),
          memoTypeById(IndexBy(
              d.memo_types, [](const MemoTypeRecord& r) -> auto& { return r.memo_type_id; })) {}

    IdIndex<ProjectRecord> projectById;
    IdIndex<ObsRecord> obsById;
    IdIndex<CalendarRecord> calendarById;
    IdIndex<ResourceRecord> resourceById;
    IdIndex<RoleRecord> roleById;
    IdIndex<ShiftRecord> shiftById;
    IdIndex<CurrencyRecord> currencyById;
    IdIndex<UnitOfMeasureRecord> unitById;
    IdIndex<ResourceCurveRecord> curveById;
    IdIndex<MemoTypeRecord> memoTypeById;

    struct ActivityLinks {
        uint32_t projId;
        bool resourceDependent;
        ProjectRecord* project;
        CalendarRecord* calendar;
    };
    /// Filled by LinkActivities, read and freed by LinkAssignments. Its pages are all taken when
    /// it is made: one call costs less than a fault per page on the threads that fill it.
    ZeroedArray<ActivityLinks> activityLinks;
};

void Document_xer::LinkRecords() { LinkRecords(std::max(1u, m_threadsUsed), {}); }

void Document_xer::LinkRecords(unsigned threads, const std::function<void()>& beside) {
    LinkIndexes ids(*this);
    // Relationships write only themselves and the activities' relationship lists, which no other
    // step reads: they are linked beside the rest. With three threads or more, each job has one,
    // and the rest chunks its large steps over those left.
    // The document's arena serves one thread: the relationship lists are placed in one of their
    // own, which it adopts once the jobs are done (or failed).
    RecordArena relationshipArena;
    LinkStore relationshipLinks(relationshipArena);
    // The id indexes are built on the first job while the owner indexes are built beside them;
    // the relationships, a later job, wait for them (RunJobsInOrder allows that).
    std::latch indexesDone(1);
    bool indexesBuilt = false;
    const std::function<void()> jobs[] = {
        [&] {
            {
                // Counted down however the build ends: a failure is rethrown once all jobs end.
                const struct CountDown {
                    std::latch& latch;
                    ~CountDown() { latch.count_down(); }
                } countDown{indexesDone};
                BuildLinkIndexes();
                indexesBuilt = true;
            }
            LinkInOrder(ids, threads >= 3 ? threads - 2 : 1);
        },
        [&] {
            indexesDone.wait();
            if (indexesBuilt) LinkRelationships(1, relationshipLinks);
        },
        [&] {
            if (beside) beside();
        },
    };
    try {
        RunJobsInOrder(std::min(threads, 3u), jobs);
    } catch (...) {
        arena.Adopt(std::move(relationshipArena));
        throw;
    }
    arena.Adopt(std::move(relationshipArena));
}

void Document_xer::LinkInOrder(LinkIndexes& ids, unsigned threads) {
    LinkObsTree(ids);
    LinkActivities(ids, threads);
    LinkWbsNodes(ids);
    LinkResources(ids);
    LinkAssignments(ids, threads);
    LinkCalendars(ids);
    // The columns of the file's user fields and codes, and its currency.
    AddUdfColumns();
    AddActivityCodeColumns(threads);
    AddProjectCodeColumns(ids);
    AddResourceCodeColumns(ids);
    TakeCurrencyFormat();
    LinkSteps(ids);
    LinkRoles(ids);
    LinkShifts(ids);
    LinkMemosAndNotes(ids);
}

void Document_xer::LinkObsTree(const LinkIndexes& ids) {
    // OBS tree.
    for (auto& o : obs) {
        if (ObsRecord* parent = Lookup(ids.obsById, o->parent_obs_id);
            parent && parent != o.get()) {
            o->parent = parent;
            parent->children.Reserve();
        }
    }
    links.Place(obs, [](ObsRecord& o) -> auto& { return o.children; });
    for (auto& o : obs)
        if (o->parent) o->parent->children.Fill(o.get());
    CutParentCycles(obs);
}

void Document_xer::LinkActivities(LinkIndexes& ids, unsigned threads) {
    // Activities to projects, WBS nodes, calendars and primary resources. The lookups write each
    // activity alone and run in chunks; the project and WBS lists are counted by position. What
    // assignments read of their activity is kept by position, so that linking them does not
    // visit every activity again.
    const size_t count = activities.size();
    ids.activityLinks.Reset(count);
    ZeroedArray<uint32_t> projectOf(count);
    ZeroedArray<uint32_t> wbsOf(count);
    ForChunks(threads, count, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            if (k + kPrefetchAhead < end)
                wbs_by_id.Prefetch(activities[k + kPrefetchAhead]->wbs_id.value());
            TaskRecord* t = activities[k].get();
            const auto project = ids.projectById.Lookup(t->proj_id.value());
            if (project.record) {
                t->project = project.record;
                projectOf[k] = LinkStore::OwnerAt(project.position);
            }
            const auto node = wbs_by_id.Lookup(t->wbs_id.value());
            if (node.record) {
                t->wbs = node.record;
                wbsOf[k] = LinkStore::OwnerAt(node.position);
            }
            t->calendar = Lookup(ids.calendarById, t->clndr_id);
            t->resource = Lookup(ids.resourceById, t->rsrc_id);
            const bool byResource = t->task_type.value() == s_activity_type::kResourceDependent;
            ids.activityLinks[k] = {t->proj_id.value(), byResource, t->project, t->calendar};
        }
    });
    const auto activity = [&](size_t k) { return activities[k].get(); };
    links.PlaceByPosition(
        projects, [](ProjectRecord& p) -> auto& { return p.activities; }, projectOf,
        activity);
    links.PlaceByPosition(
        wbs, [](WbsRecord& w) -> auto& { return w.activities; }, wbsOf, activity);
}

void Document_xer::LinkWbsNodes(const LinkIndexes& ids) {
    // WBS tree first, so that a node cut from a parent cycle is a root like any other.
    for (auto& w : wbs) {
        if (WbsRecord* parent = Lookup(wbs_by_id, w->parent_wbs_id); parent && parent != w.get()) {
            parent->children.Reserve();
            w->parent = parent;
        }
    }
    links.Place(wbs, [](WbsRecord& w) -> auto& { return w.children; });
    for (auto& w : wbs)
        if (w->parent) w->parent->children.Fill(w.get());
    CutParentCycles(wbs);

    // WBS nodes to OBS and projects; the last node without a parent is its project's root.
    for (auto& w : wbs) {
        if (ObsRecord* o = Lookup(ids.obsById, w->obs_id)) {
            w->obs = o;
            o->wbs_nodes.Reserve();
        }
        if (ProjectRecord* p = Lookup(ids.projectById, w->proj_id)) {
            p->wbs.Reserve();
            w->project = p;
            if (!w->parent) p->root_wbs = w.get();
        }
    }
    links.Place(obs, [](ObsRecord& o) -> auto& { return o.wbs_nodes; });
    links.Place(projects, [](ProjectRecord& p) -> auto& { return p.wbs; });
    for (auto& w : wbs) {
        if (w->obs) w->obs->wbs_nodes.Fill(w.get());
        if (w->project) w->project->wbs.Fill(w.get());
    }
}

void Document_xer::LinkResources(const LinkIndexes& ids) {
    // Resources: calendars, parents, rates by start date, roles, shifts, currencies and units.
    // Every resource of an id gets its rates, a duplicate id too.
    GroupedIndex<ResourceRateRecord> ratesByResource;
    ratesByResource.Build(resource_rates,
                          [](const ResourceRateRecord& rate) { return rate.rsrc_id.value(); });
    for (auto& r : resources) {
        r->calendar = Lookup(ids.calendarById, r->clndr_id);
        if (ResourceRecord* parent = Lookup(ids.resourceById, r->parent_rsrc_id);
            parent && parent != r.get()) {
            parent->children.Reserve();
            r->parent = parent;
        }
        r->rates.Reserve(ratesByResource.Find(r->rsrc_id.value()).size());
    }
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.children; });
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.rates; });
    for (auto& r : resources)
        if (r->parent) r->parent->children.Fill(r.get());
    CutParentCycles(resources);
    for (auto& r : resources) {
        for (ResourceRateRecord* rate : ratesByResource.Find(r->rsrc_id.value()))
            r->rates.Fill(rate);
        std::stable_sort(r->rates.begin(), r->rates.end(),
                         [](const ResourceRateRecord* a, const ResourceRateRecord* b) {
                             return a->start_date.seconds() < b->start_date.seconds();
                         });
        r->role = Lookup(ids.roleById, r->role_id);
        if (ShiftRecord* s = Lookup(ids.shiftById, r->shift_id)) r->shift = s;
        if (CurrencyRecord* c = Lookup(ids.currencyById, r->curr_id)) r->currency = c;
        if (UnitOfMeasureRecord* u = Lookup(ids.unitById, r->unit_id)) r->unit = u;
    }
}

void Document_xer::LinkAssignments(LinkIndexes& ids, unsigned threads) {
    // Assignments: resource first, then the activity of the same project, curve and role. The
    // lookups write each assignment alone and run in chunks; the lists are counted by position.
    {
        ZeroedArray<uint32_t> resourceOf(assignments.size());
        ZeroedArray<uint32_t> activityOf(assignments.size());
        ForChunks(threads, assignments.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (i + kPrefetchAhead < end)
                    activity_by_id.Prefetch(assignments[i + kPrefetchAhead]->task_id.value());
                AssignmentRecord* a = assignments[i].get();
                const auto resource = ids.resourceById.Lookup(a->rsrc_id.value());
                if (resource.record) {
                    resourceOf[i] = LinkStore::OwnerAt(resource.position);
                    a->resource = resource.record;
                    a->calendar = resource.record->calendar;
                }
                const auto task = activity_by_id.Lookup(a->task_id.value());
                if (task.record) {
                    const LinkIndexes::ActivityLinks& t = ids.activityLinks[task.position];
                    if (t.projId == a->proj_id.value()) {
                        activityOf[i] = LinkStore::OwnerAt(task.position);
                        a->activity = task.record;
                        a->project = t.project;
                        // Resource-dependent activities work on their resources' calendars.
                        if (!(t.resourceDependent && resource.record)) a->calendar = t.calendar;
                    }
                }
                if (ResourceCurveRecord* curve = Lookup(ids.curveById, a->curv_id))
                    a->curve = curve;
                else if (a->curv_id.value() == 9)
                    a->manual_curve = true;
                if (RoleRecord* role = Lookup(ids.roleById, a->role_id)) a->role = role;
            }
        });
        const auto assignment = [&](size_t i) { return assignments[i].get(); };
        links.PlaceByPosition(
            resources, [](ResourceRecord& r) -> auto& { return r.assignments; }, resourceOf,
            assignment);
        links.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.assignments; }, activityOf,
            assignment);
    }
    ids.activityLinks.Reset(0);
}

void Document_xer::LinkRelationships(unsigned threads, LinkStore& store) {
    // Relationships; an end outside the file stays unlinked.
    {
        ZeroedArray<uint32_t> successorOf(relationships.size());
        ZeroedArray<uint32_t> predecessorOf(relationships.size());
        ForChunks(threads, relationships.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (i + kPrefetchAhead < end) {
                    const RelationshipRecord& ahead = *relationships[i + kPrefetchAhead];
                    activity_by_id.Prefetch(ahead.task_id.value());
                    activity_by_id.Prefetch(ahead.pred_task_id.value());
                }
                RelationshipRecord* rel = relationships[i].get();
                rel->index = uint32_t(i);
                if (const auto successor = activity_by_id.Lookup(rel->task_id.value());
                    successor.record) {
                    rel->successor = successor.record;
                    successorOf[i] = LinkStore::OwnerAt(successor.position);
                }
                if (const auto predecessor = activity_by_id.Lookup(rel->pred_task_id.value());
                    predecessor.record) {
                    rel->predecessor = predecessor.record;
                    predecessorOf[i] = LinkStore::OwnerAt(predecessor.position);
                }
            }
        });
        const auto relationship = [&](size_t i) { return relationships[i].get(); };
        store.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.predecessors; }, successorOf,
            relationship);
        store.PlaceByPosition(
            activities, [](TaskRecord& t) -> auto& { return t.successors; }, predecessorOf,
            relationship);
    }
}

void Document_xer::LinkCalendars(const LinkIndexes& ids) {
    for (auto& p : projects) p->calendar = Lookup(ids.calendarById, p->clndr_id);
    for (auto& c : calendars) {
        CalendarRecord* base = Lookup(ids.calendarById, c->base_clndr_id);
        c->SetBase(base == c.get() ? nullptr : base);
    }
    // Base chains that loop are cut where they close.
    {
        std::unordered_map<const CalendarRecord*, uint8_t> state;
        std::vector<const CalendarRecord*> path;
        for (auto& start : calendars) {
            path.clear();
            const CalendarRecord* c = start.get();
            while (c && state[c] == 0) {
                state[c] = 1;
                path.push_back(c);
                const CalendarRecord* base = c->Base();
                if (base && state[base] == 1) {
                    const_cast<CalendarRecord*>(c)->SetBase(nullptr);  // every calendar is ours
                    break;
                }
                c = base;
            }
            for (const CalendarRecord* n : path) state[n] = 2;
        }
    }
}

void Document_xer::LinkSteps(const LinkIndexes& ids) {
    for (auto& step : activity_steps) {
        step->activity = Lookup(activity_by_id, step->task_id);
        step->project = Lookup(ids.projectById, step->proj_id);
        if (step->activity) step->activity->steps.Reserve();
    }
    links.Place(activities, [](TaskRecord& t) -> auto& { return t.steps; });
    for (auto& step : activity_steps)
        if (step->activity) step->activity->steps.Fill(step.get());
}

void Document_xer::LinkRoles(const LinkIndexes& ids) {
    // Roles: tree, resource roles, rates and limits.
    for (auto& role : roles) {
        RoleRecord* parent = Lookup(ids.roleById, role->parent_role_id);
        if (parent && parent != role.get()) {
            role->parent = parent;
            parent->children.Reserve();
        }
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.children; });
    for (auto& role : roles)
        if (role->parent) role->parent->children.Fill(role.get());
    CutParentCycles(roles);
    for (auto& rr : resource_roles) {
        if (RoleRecord* role = Lookup(ids.roleById, rr->role_id)) {
            rr->role = role;
            role->resource_roles.Reserve();
        }
        if (ResourceRecord* r = Lookup(ids.resourceById, rr->rsrc_id)) {
            rr->resource = r;
            r->resource_roles.Reserve();
        }
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.resource_roles; });
    links.Place(resources, [](ResourceRecord& r) -> auto& { return r.resource_roles; });
    for (auto& rr : resource_roles) {
        if (rr->role) rr->role->resource_roles.Fill(rr.get());
        if (rr->resource) rr->resource->resource_roles.Fill(rr.get());
    }
    // Roles and their rates and limits are few: each is looked up twice rather than kept.
    for (auto& rate : role_rates) {
        if (RoleRecord* role = Lookup(ids.roleById, rate->role_id); role && role->rates.empty())
            role->rates.Reserve();
    }
    for (auto& limit : role_limits) {
        if (RoleRecord* role = Lookup(ids.roleById, limit->role_id)) role->limits.Reserve();
    }
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.rates; });
    links.Place(roles, [](RoleRecord& r) -> auto& { return r.limits; });
    for (auto& rate : role_rates) {
        if (RoleRecord* role = Lookup(ids.roleById, rate->role_id)) {
            if (role->rates.empty())
                role->rates.Fill(rate.get());
            else
                role->rates.front() = rate.get();  // the last one wins
        }
    }
    for (auto& limit : role_limits) {
        if (RoleRecord* role = Lookup(ids.roleById, limit->role_id)) role->limits.Fill(limit.get());
    }
}

void Document_xer::LinkShifts(const LinkIndexes& ids) {
    // Shifts: periods by start, each lasting until the next (the last wraps to the first). A
    // period without a start (the file gave none that is a time of day), or with the start of
    // another period of its shift, would last no time or a negative time: it is left out, and
    // counted so that the user learns of it.
    for (auto& period : shift_periods) {
        if (ShiftRecord* s = Lookup(ids.shiftById, period->shift_id)) {
            period->shift = s;
            if (period->shift_start_hr_num.is_null())
                ++s->periods_left_out;
            else
                s->periods.Reserve();
        }
    }
    links.Place(shifts, [](ShiftRecord& s) -> auto& { return s.periods; });
    for (auto& period : shift_periods)
        if (period->shift && !period->shift_start_hr_num.is_null())
            period->shift->periods.Fill(period.get());
    for (auto& s : shifts) {
        auto& periods = s->periods;
        std::stable_sort(periods.begin(), periods.end(),
                         [](const ShiftPeriodRecord* a, const ShiftPeriodRecord* b) {
                             return a->shift_start_hr_num.minutes() <
                                    b->shift_start_hr_num.minutes();
                         });
        // Of periods that start together, the first in the file stays.
        auto* kept = std::unique(periods.begin(), periods.end(),
                                 [](const ShiftPeriodRecord* a, const ShiftPeriodRecord* b) {
                                     return a->shift_start_hr_num.minutes() ==
                                            b->shift_start_hr_num.minutes();
                                 });
        s->periods_left_out += uint32_t(periods.end() - kept);
        periods.erase(kept, periods.end());
        for (size_t i = 0; i < periods.size(); ++i) {
            const int64_t own = periods[i]->shift_start_hr_num.minutes();
            const int64_t next = i + 1 < periods.size()
                                     ? periods[i + 1]->shift_start_hr_num.minutes()
                                     : periods[0]->shift_start_hr_num.minutes() + 1440;
            periods[i]->period_hr_cnt = s_int(int32_t((next - own) / 60));
        }
    }
}

void Document_xer::LinkMemosAndNotes(const LinkIndexes& ids) {
    for (auto& memo : activity_memos) {
        // memo_id, task_id, memo_type_id, proj_id
        memo->activity = Lookup(activity_by_id, memo->second_id);
        memo->project = Lookup(ids.projectById, memo->fourth_id);
        memo->memo_type = Lookup(ids.memoTypeById, memo->third_id);
        if (memo->activity) memo->activity->memos.Reserve();
    }
    for (auto& memo : wbs_memos) {
        // wbs_memo_id, proj_id, wbs_id, memo_type_id: the slots differ from an activity memo's.
        memo->wbs = Lookup(wbs_by_id, memo->third_id);
        memo->project = Lookup(ids.projectById, memo->second_id);
        memo->memo_type = Lookup(ids.memoTypeById, memo->fourth_id);
        if (memo->wbs) memo->wbs->memos.Reserve();
    }
    links.Place(activities, [](TaskRecord& t) -> auto& { return t.memos; });
    links.Place(wbs, [](WbsRecord& w) -> auto& { return w.memos; });
    for (auto& memo : activity_memos)
        if (memo->activity) memo->activity->memos.Fill(memo.get());
    for (auto& memo : wbs_memos)
        if (memo->wbs) memo->wbs->memos.Fill(memo.get());
    for (auto& f : activity_feedback) {
        if (TaskRecord* t = Lookup(activity_by_id, f->task_id)) t->feedback = f.get();
    }
    for (auto& n : activity_notes) {
        if (TaskRecord* t = Lookup(activity_by_id, n->task_id)) t->note = n.get();
    }
}

void Document_xer::AddUdfColumns() {
    for (auto& type : udf_types) {
        uint32_t kind = kTextKind;
        switch (type->logical_data_type.value()) {
            case 0:
            case 1: kind = kDateKind; break;
            case 3: kind = kDecimalKind; break;
            case 4: kind = kCostKind; break;
            case 5: kind = kIntegerKind; break;
            case 6: kind = kIndicatorKind; break;
            default: kind = kTextKind; break;
        }
        // The table index is the record kind, not the catalogue table: assignments are 5.
        struct Target {
            const wchar_t* name;
            FieldTable table;
            uint32_t tableIndex;
        };
        static constexpr Target kTargets[] = {
            {L"TASK", FieldTable::Activity, 0},       {L"PROJWBS", FieldTable::Wbs, 2},
            {L"PROJECT", FieldTable::Project, 1},     {L"RSRC", FieldTable::Resource, 3},
            {L"TASKRSRC", FieldTable::Assignment, 5},
        };
        const TextRef table = type->table_name.view();
        const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                         [&](const Target& t) { return table == t.name; });
        if (target == std::end(kTargets)) continue;
        fields->AddRunTimeColumn(
            target->table,
            FieldDef::RunTimeColumn(kUserFieldFamily, UserFieldColumnId(type->udf_type_id.value()),
                                    type->udf_type_label.text(), 7, kind, target->tableIndex,
                                    kNoSummary, type->udf_type_name.text(),
                                    ToNarrow(type->udf_type_name.text()), 1));
    }
    const auto typeById = IndexBy(
        udf_types, [](const UdfTypeRecord& r) -> auto& { return r.udf_type_id; });
    for (auto& value : udf_values) {
        UdfTypeRecord* type = Lookup(typeById, value->udf_type_id);
        value->udf_type = type;
        if (!type) continue;
        switch (type->logical_data_type.value()) {
            case 3: value->udf_decimal = value->udf_number; break;
            case 4: value->udf_cost = s_cost(value->udf_number.value()); break;
            case 5:
                // Huge, infinite or NaN numbers saturate (NaN gives 0) instead of overflowing.
                value->udf_integer = s_int(TruncateToInt32(value->udf_number.value()));
                break;
            case 6:
                value->udf_indicator =
                    s_custom_indicator(std::wstring_view(value->udf_text.text()));
                break;
            default: break;
        }
    }
}

void Document_xer::AddActivityCodeColumns(unsigned threads) {
    for (auto& type : activity_code_types) {
        CodeColumns columns = kActivityCodeColumns;
        // EPS-wide and project-wide code types are filed apart from global ones.
        const int32_t scope = type->actv_code_type_scope.value();
        if (scope == 1) columns.columnGroup = 3;
        if (scope == 2) columns.columnGroup = 4;
        type->column_key = AddCodeColumn(*fields, columns,
                                         {.id = type->actv_code_type_id.value(),
                                          .title = type->actv_code_type.text(),
                                          .projectId = type->proj_id.value()});
    }
    const auto typeById = IndexBy(
        activity_code_types,
        [](const ActivityCodeTypeRecord& r) -> auto& { return r.actv_code_type_id; });
    LinkCodes(activity_codes, typeById, activity_code_by_id, &ActivityCodeRecord::actv_code_type_id,
              &ActivityCodeRecord::parent_actv_code_id, &ActivityCodeRecord::short_name);
    // Each assignment is written alone: the lookups run in chunks.
    ForChunks(threads, activity_code_assignments.size(),
              [&](size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i) {
                      if (i + kPrefetchAhead < end)
                          activity_by_id.Prefetch(
                              activity_code_assignments[i + kPrefetchAhead]->task_id.value());
                      ActivityCodeAssignmentRecord* a = activity_code_assignments[i].get();
                      a->task = Lookup(activity_by_id, a->task_id);
                      a->code = Lookup(activity_code_by_id, a->actv_code_id);
                  }
              });
}

void Document_xer::AddProjectCodeColumns(const LinkIndexes& ids) {
    AddOwnerCodes(*fields, kProjectCodeColumns, project_code_types, project_codes,
                  project_code_assignments, ids.projectById,
                  KESTREL_OWNER_CODE_MEMBERS(Project, proj_catg, ProjectRecord, proj, project));
}

void Document_xer::AddResourceCodeColumns(const LinkIndexes& ids) {
    AddOwnerCodes(*fields, kResourceCodeColumns, resource_code_types, resource_codes,
                  resource_code_assignments, ids.resourceById,
                  KESTREL_OWNER_CODE_MEMBERS(Resource, rsrc_catg, ResourceRecord, rsrc, resource));
}

void Document_xer::TakeCurrencyFormat() {
    const CurrencyRecord* currency = nullptr;
    for (const auto& c : currencies) {
        if (c->curr_short_name.view() == currency_name.view()) {
            currency = c.get();
            break;
        }
    }
    if (!currency) {
        // The last file's currency must not stay on: this one shows the default format.
        if (m_setsNumberFormats) TakeNumberFormats(nullptr, {});
        return;
    }
    // Bytes are widened one to one, so the euro sign of code page 1252 arrives as U+0080.
    std::wstring symbol = currency->curr_symbol.text();
    std::replace(symbol.begin(), symbol.end(), wchar_t(0x80), wchar_t(0x20AC));
    ApplyCurrency(*this, *currency, symbol, m_setsNumberFormats);
    display_curr_symbol = symbol;  // assigned as text: undoubled, unlike the formats' sign
}

void ApplyCurrency(Document& doc, const CurrencyRecord& currency, const std::wstring& sign,
                   bool setNumberFormats) {
    if (setNumberFormats) doc.TakeNumberFormats(&currency, sign);
    doc.curr_symbol = currency.curr_symbol;
    doc.decimal_symbol = doc.display_decimal_symbol = currency.decimal_symbol;
    doc.digit_group_symbol = doc.display_digit_group_symbol = currency.digit_group_symbol;
}

}  // namespace kestrel::document
