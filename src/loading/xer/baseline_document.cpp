/*
 * Loads an XER file into a document of its own and returns it with its path, or null at the first
 * step that fails.
 */
#include "loading/xer/baseline_document.h"

#include "loading/xer/xer_parser.h"

namespace kestrel::document {

std::unique_ptr<BaselineDocument> LoadBaselineDocument(const std::filesystem::path& path,
                                                       LoadProgressFn progress) {
    if (!xer_parser::is_xer_file(path)) return nullptr;
    auto document = std::make_unique<Document_xer>(false);
    document->SetLoadProgress(std::move(progress));
    // Returning here destroys the document, so no partly loaded baseline gets out.
    if (!document->LoadFromFile(path)) return nullptr;
    auto baseline = std::make_unique<BaselineDocument>();
    baseline->document = std::move(document);
    baseline->path = path;
    return baseline;
}

}  // namespace kestrel::document
