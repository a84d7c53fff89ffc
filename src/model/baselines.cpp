#include "model/baselines.h"

#include <atomic>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/document.h"

namespace kestrel::document {
namespace {

/// Baseline project of each open project that has one.
using ProjectMatches = std::unordered_map<const ProjectRecord*, ProjectRecord*>;
using CodeIndex = std::unordered_map<TextRef, const TaskRecord*, TextRefHash>;

/// Activities by task_code; the first of a code in file order wins, as a search from the front
/// would find.
template <class List>
CodeIndex IndexByCode(const List& activities) {
    CodeIndex byCode;
    byCode.reserve(activities.size());
    for (const auto& t : activities) {
        if (t) byCode.try_emplace(t->task_code.view(), &*t);
    }
    return byCode;
}

/// Each project takes the baseline project of the same short name (the first in file order);
/// only when both files hold a single project do the two match whatever their names. A project
/// without a match, as with a baseline that has no project at all, has none.
ProjectMatches MatchProjects(const Document& document, const Document& baseline) {
    std::unordered_map<TextRef, ProjectRecord*, TextRefHash> byName;
    byName.reserve(baseline.projects.size());
    for (const auto& p : baseline.projects) byName.try_emplace(p->proj_short_name.view(), p.get());
    const bool onlyOneEach = document.projects.size() == 1 && baseline.projects.size() == 1;

    ProjectMatches matches;
    for (const auto& p : document.projects) {
        auto it = byName.find(p->proj_short_name.view());
        ProjectRecord* match = it != byName.end() ? it->second
                               : onlyOneEach      ? baseline.projects.front().get()
                                                  : nullptr;
        if (match) matches.emplace(p.get(), match);
    }
    return matches;
}

void ApplyProjectBaselines(Document& document, const ProjectMatches& projects, int slot) {
    for (auto& p : document.projects) {
        auto it = projects.find(p.get());
        if (it != projects.end())
            p->ApplyBaseline(slot, *it->second);
        else
            p->ClearBaseline(slot);
    }
}

/// An activity of a matched project looks for its code among that baseline project's activities
/// only, since codes repeat across projects; any other activity looks through the whole baseline
/// file. The slot holds this baseline only: an activity without a namesake is left empty.
void ApplyActivityBaselines(Document& document, const Document& baseline,
                            const ProjectMatches& projects, int slot) {
    std::unordered_map<const ProjectRecord*, CodeIndex> byProject;
    for (const auto& [own, match] : projects) {
        if (!byProject.count(match)) byProject.emplace(match, IndexByCode(match->activities));
    }
    std::optional<CodeIndex> wholeFile;  // made only when some activity needs it

    const ProjectRecord* lastProject = nullptr;
    const CodeIndex* index = nullptr;
    for (auto& t : document.activities) {
        // Activities of one project mostly come together: look the index up once per run.
        if (!index || t->project != lastProject) {
            lastProject = t->project;
            auto match = t->project ? projects.find(t->project) : projects.end();
            if (match != projects.end()) {
                index = &byProject[match->second];
            } else {
                if (!wholeFile) wholeFile = IndexByCode(baseline.activities);
                index = &*wholeFile;
            }
        }
        auto it = index->find(t->task_code.view());
        if (it != index->end())
            t->ApplyBaseline(slot, *it->second);
        else
            t->ClearBaseline(slot);
    }
}

/// Nodes match inside matched projects: a project's root node the baseline project's root node,
/// every other node the baseline project's first other node with the same code path without the
/// project's code. The roots stay out of the paths: a root's path is its bare code, which a
/// first-level node of the same short name also has.
void ApplyWbsBaselines(Document& document, const ProjectMatches& projects, int slot) {
    std::unordered_map<const ProjectRecord*,
                       std::unordered_map<TextRef, WbsRecord*, TextRefHash>>
        byPath;
    for (const auto& [own, match] : projects) {
        if (byPath.count(match)) continue;  // two projects may share one baseline project
        auto& paths = byPath[match];
        paths.reserve(match->wbs.size());
        for (WbsRecord* w : match->wbs) {
            if (!w || w == match->root_wbs) continue;
            w->DeriveCodePaths();
            paths.try_emplace(w->wbs_path.view(), w);
        }
    }
    for (auto& node : document.wbs) {
        WbsRecord* match = nullptr;
        auto project = node->project ? projects.find(node->project) : projects.end();
        if (project != projects.end()) {
            const ProjectRecord* baselineProject = project->second;
            if (node.get() == node->project->root_wbs) {
                match = baselineProject->root_wbs;
            } else {
                const auto& paths = byPath[baselineProject];
                node->DeriveCodePaths();
                auto it = paths.find(node->wbs_path.view());
                if (it != paths.end()) match = it->second;
            }
        }
        if (match)
            node->ApplyBaseline(slot, *match);
        else
            node->ClearBaseline(slot);
    }
}

std::atomic<uint64_t> g_revision{0};

}  // namespace

uint64_t BaselineRevision() noexcept { return g_revision.load(std::memory_order_acquire); }

void ApplyBaseline(Document& document, const Document& baseline, int slot) {
    if (slot < 1 || slot > 4) return;
    const ProjectMatches projects = MatchProjects(document, baseline);
    ApplyActivityBaselines(document, baseline, projects, slot);
    ApplyProjectBaselines(document, projects, slot);
    ApplyWbsBaselines(document, projects, slot);
    g_revision.fetch_add(1, std::memory_order_acq_rel);
}

void ClearBaseline(Document& document, int slot) {
    if (slot < 1 || slot > 4) return;
    for (auto& t : document.activities) t->ClearBaseline(slot);
    for (auto& p : document.projects) p->ClearBaseline(slot);
    for (auto& w : document.wbs) w->ClearBaseline(slot);
    g_revision.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace kestrel::document
