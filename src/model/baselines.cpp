#include "model/baselines.h"

#include <string>
#include <unordered_map>

#include "model/document.h"

namespace kestrel::document {
namespace {

void ApplyActivityBaselines(Document& document, const Document& baseline, int slot) {
    // First activity of a code in file order wins, as a search from the front would find.
    std::unordered_map<std::wstring_view, const TaskRecord*> byCode;
    byCode.reserve(baseline.activities.size());
    for (const auto& t : baseline.activities) byCode.try_emplace(t->task_code.text(), t.get());
    // The slot holds this baseline only: an activity without a namesake is left empty.
    for (auto& t : document.activities) {
        auto it = byCode.find(t->task_code.text());
        if (it != byCode.end())
            t->ApplyBaseline(slot, *it->second);
        else
            t->ClearBaseline(slot);
    }
}

/// Each project takes the baseline project of the same short name (the first in file order);
/// only when both files hold a single project do the two match whatever their names. A project
/// without a match, as with a baseline that has no project at all, keeps an empty slot.
std::unordered_map<const ProjectRecord*, ProjectRecord*> ApplyProjectBaselines(
    Document& document, const Document& baseline, int slot) {
    std::unordered_map<std::wstring_view, ProjectRecord*> byName;
    byName.reserve(baseline.projects.size());
    for (const auto& p : baseline.projects) byName.try_emplace(p->proj_short_name.text(), p.get());
    const bool onlyOneEach = document.projects.size() == 1 && baseline.projects.size() == 1;

    std::unordered_map<const ProjectRecord*, ProjectRecord*> matches;
    for (auto& p : document.projects) {
        auto it = byName.find(p->proj_short_name.text());
        ProjectRecord* match = it != byName.end() ? it->second
                               : onlyOneEach      ? baseline.projects.front().get()
                                                  : nullptr;
        if (match) {
            p->ApplyBaseline(slot, *match);
            matches.emplace(p.get(), match);
        } else {
            p->ClearBaseline(slot);
        }
    }
    return matches;
}

/// Nodes match inside matched projects: a project's top node the baseline project's top node,
/// every other node the first baseline node with the same code path without the project's code.
void ApplyWbsBaselines(Document& document, int slot,
                       const std::unordered_map<const ProjectRecord*, ProjectRecord*>& projects) {
    std::unordered_map<const ProjectRecord*, std::unordered_map<std::wstring_view, WbsRecord*>>
        byPath;
    for (const auto& [own, match] : projects) {
        auto& paths = byPath[match];
        if (!paths.empty()) continue;  // two projects may share one baseline project
        paths.reserve(match->wbs.size());
        for (WbsRecord* w : match->wbs) {
            if (w) paths.try_emplace(w->wbs_path.text(), w);
        }
    }
    for (auto& node : document.wbs) {
        WbsRecord* match = nullptr;
        auto project = node->project ? projects.find(node->project) : projects.end();
        if (project != projects.end()) {
            const ProjectRecord* baselineProject = project->second;
            if (!node->parent && baselineProject->root_wbs) {
                match = baselineProject->root_wbs;
            } else {
                const auto& paths = byPath[baselineProject];
                auto it = paths.find(node->wbs_path.text());
                if (it != paths.end()) match = it->second;
            }
        }
        if (match)
            node->ApplyBaseline(slot, *match);
        else
            node->ClearBaseline(slot);
    }
}

}  // namespace

void ApplyBaseline(Document& document, const Document& baseline, int slot) {
    if (slot < 1 || slot > 4) return;
    ApplyActivityBaselines(document, baseline, slot);
    ApplyWbsBaselines(document, slot, ApplyProjectBaselines(document, baseline, slot));
}

void ClearBaseline(Document& document, int slot) {
    if (slot < 1 || slot > 4) return;
    for (auto& t : document.activities) t->ClearBaseline(slot);
    for (auto& p : document.projects) p->ClearBaseline(slot);
    for (auto& w : document.wbs) w->ClearBaseline(slot);
}

}  // namespace kestrel::document
