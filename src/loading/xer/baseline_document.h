#pragma once
// A second XER file loaded as the baseline of one slot. It never gets a background worker.
//
//   auto baseline = LoadBaselineDocument(path);
//   if (!baseline) { /* not XER or unreadable: the slot keeps its previous baseline */ }
//   ApplyBaseline(document, *baseline->document, slot);
#include <filesystem>
#include <memory>

#include "loading/xer/xer_document.h"

namespace kestrel::document {

struct BaselineDocument {
    std::unique_ptr<Document_xer> document;
    std::filesystem::path path;
};

/// The loaded baseline, or null when the file is not XER, cannot be loaded or `progress` cancels
/// the load.
std::unique_ptr<BaselineDocument> LoadBaselineDocument(const std::filesystem::path& path,
                                                       LoadProgressFn progress = {});

}  // namespace kestrel::document
