// The four baseline slots of a view set: a second XER file's values copied into the records of
// the opened document, after which only the file's path is kept.
#include "layouts/view_set.h"

#include <cctype>

#include "loading/xer/baseline_document.h"
#include "model/baselines.h"
#include "model/document.h"

namespace kestrel::view {
namespace {
bool ValidSlot(int slot) { return slot >= 1 && slot <= 4; }

bool HasXerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".xer";
}
}  // namespace

bool ViewSet::IsBaselineCandidate(int slot, const std::filesystem::path& path) {
    return ValidSlot(slot) && !path.empty() && HasXerExtension(path);
}

Result<document::BaselineDocument*> ViewSet::OpenBaseline(int slot,
                                                         const std::filesystem::path& path) {
    const Error refused{kBaselineRefusedMessage, path.wstring()};
    if (!IsBaselineCandidate(slot, path)) return refused;
    document::BaselineDocument* held = SetBaseline(slot, path);
    if (!held) return refused;
    return held;
}

document::BaselineDocument* ViewSet::Baseline(int slot) const {
    return ValidSlot(slot) ? m_baselines[size_t(slot - 1)].get() : nullptr;
}

document::BaselineDocument* ViewSet::SetBaseline(int slot, const std::filesystem::path& path) {
    if (!ValidSlot(slot)) return nullptr;
    std::unique_ptr<document::BaselineDocument>& held = m_baselines[size_t(slot - 1)];
    if (held && held->path == path) return held.get();
    if (!held && path.empty()) return nullptr;
    return PutBaseline(slot, document::LoadBaselineDocument(path));
}

document::BaselineDocument* ViewSet::PutBaseline(
    int slot, std::unique_ptr<document::BaselineDocument> loaded) {
    // A file that cannot be used changes nothing: the slot keeps the baseline the user had.
    if (!ValidSlot(slot) || !loaded || !loaded->document) return nullptr;
    std::unique_ptr<document::BaselineDocument>& held = m_baselines[size_t(slot - 1)];
    held = std::move(loaded);
    // Applying rewrites the slot of every record: what it does not match, it clears.
    ApplyBaseline(slot);
    held->document.reset();
    return held.get();
}

void ViewSet::ApplyBaseline(int slot) {
    const document::BaselineDocument* held = Baseline(slot);
    if (!m_document || !held || !held->document) return;
    document::ApplyBaseline(*m_document, *held->document, slot);
}

void ViewSet::ClearBaseline(int slot) {
    if (!m_document || !ValidSlot(slot)) return;
    document::ClearBaseline(*m_document, slot);
}

void ViewSet::RemoveBaseline(int slot) {
    if (!ValidSlot(slot) || !m_baselines[size_t(slot - 1)]) return;
    ClearBaseline(slot);
    m_baselines[size_t(slot - 1)].reset();
}

}  // namespace kestrel::view
