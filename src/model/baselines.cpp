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
    for (auto& t : document.activities) {
        auto it = byCode.find(t->task_code.text());
        if (it != byCode.end()) t->ApplyBaseline(slot, *it->second);
    }
}

}  // namespace

void ApplyBaseline(Document& document, const Document& baseline, int slot) {
    if (slot < 1 || slot > 4) return;
    ApplyActivityBaselines(document, baseline, slot);
}

void ClearBaseline(Document& document, int slot) {
    if (slot < 1 || slot > 4) return;
    for (auto& t : document.activities) t->ClearBaseline(slot);
}

}  // namespace kestrel::document
