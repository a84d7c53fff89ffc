#include "layouts/file_load.h"

#include <cctype>
#include <new>
#include <string>
#include <utility>

#include "layouts/file_check.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#include "loading/xls/xls_workbook.h"
#endif

namespace kestrel::view {
namespace {

namespace fs = std::filesystem;

// The last four characters lower-cased; a shorter path whole.
std::string ExtensionOf(const fs::path& path) {
    const std::string s = path.string();
    if (s.size() <= 4) return s;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

// Shares of the bar: reading the file is quick from a local disk, parsing is most of a load,
// linking and deriving the rest.
constexpr double kReadShare = 0.1;
constexpr double kParseShare = 0.75;

std::atomic<void (*)(const document::LoadProgress&)> g_reportHook{nullptr};

}  // namespace

void SetLoadReportHook(void (*hook)(const document::LoadProgress&)) {
    g_reportHook.store(hook, std::memory_order_release);
}

std::unique_ptr<document::Document> NewDocumentFor(const fs::path& path) {
    std::unique_ptr<document::Document> document;
    const std::string ext = ExtensionOf(path);
    if (ext == ".xer") document = std::make_unique<document::Document_xer>();
#ifdef KESTREL_HAVE_XLS
    else if (ext == ".xls") document = std::make_unique<document::Document_xls>();
#endif
    if (document) document->SetDefersNumberFormats(true);
    return document;
}

std::unique_ptr<document::Document> NewBaselineDocument() {
    auto document = std::make_unique<document::Document_xer>(false);
    document->SetDefersNumberFormats(true);
    return document;
}

std::unique_ptr<document::BaselineDocument> TakeBaseline(LoadedFile& loaded) {
    auto* xer = dynamic_cast<document::Document_xer*>(loaded.document.get());
    if (!xer) return nullptr;
    auto baseline = std::make_unique<document::BaselineDocument>();
    loaded.document.release();
    baseline->document.reset(xer);
    baseline->path = loaded.path;
    return baseline;
}

int RefusalBeforeLoad(const fs::path& path, const document::Document* document) {
    bool readable = false;
    if (document && document->IsXer()) readable = document::xer_parser::is_xer_file(path);
#ifdef KESTREL_HAVE_XLS
    else if (document && document->IsXls())
        readable = document::IsOleFile(path) && !document::IsEncryptedXls(path);
#endif
    return readable ? 0 : RefusalReason(path);
}

LoadedFile LoadFile(const fs::path& path, std::unique_ptr<document::Document> document,
                    const document::LoadProgressFn& progress) {
    LoadedFile out;
    out.path = path;
    // Again here: the file may have changed since the open tested it.
    if (const int reason = RefusalBeforeLoad(path, document.get()); reason != 0) {
        out.messageId = ViewSet::kOpenFailedMessage;
        out.reason = reason;
        return out;
    }
    // Loaded aside: a file that passes the checks but cannot be read replaces nothing.
    document->SetLoadProgress(progress);
    const bool loaded = document->LoadFromFile(path);
    document->SetLoadProgress({});
    if (loaded) {
        out.document = std::move(document);
        return out;
    }
    switch (document->LastLoadFailure()) {
    case document::Document::LoadFailure::Cancelled:
        out.cancelled = true;
        break;
    case document::Document::LoadFailure::OutOfMemory:
        out.messageId = ViewSet::kOutOfMemoryMessage;
        break;
    default:
        out.messageId = ViewSet::kOpenFailedMessage;
        out.reason = RefusalReason(path, document.get());
        break;
    }
    return out;
}

FileLoad::FileLoad(fs::path path, std::unique_ptr<document::Document> document)
    : m_path(std::move(path)) {
    m_thread = std::thread([this, document = std::move(document)]() mutable {
        LoadedFile result;
        try {
            result = LoadFile(m_path, std::move(document), [this](const document::LoadProgress& p) {
                {
                    std::lock_guard lock(m_mutex);
                    m_progress = p;
                }
                if (auto* hook = g_reportHook.load(std::memory_order_acquire)) hook(p);
                return !Cancelled();
            });
        } catch (const std::bad_alloc&) {
            result = LoadedFile{};
            result.path = m_path;
            result.messageId = ViewSet::kOutOfMemoryMessage;
        }
        {
            std::lock_guard lock(m_mutex);
            m_result = std::move(result);
        }
        m_finished.store(true, std::memory_order_release);
    });
}

FileLoad::~FileLoad() {
    Cancel();
    if (m_thread.joinable()) m_thread.join();
}

document::LoadProgress FileLoad::Progress() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
}

double FileLoad::Fraction() const {
    const document::LoadProgress p = Progress();
    const double share = p.total == 0 ? 0.0 : std::min(1.0, double(p.done) / double(p.total));
    switch (p.phase) {
    case document::LoadProgress::Phase::Reading: return share * kReadShare;
    case document::LoadProgress::Phase::Parsing: return kReadShare + share * kParseShare;
    case document::LoadProgress::Phase::Linking: break;
    }
    return kReadShare + kParseShare + share * (1.0 - kReadShare - kParseShare);
}

LoadedFile FileLoad::Take() {
    if (!Finished()) return {};
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    return std::move(m_result);
}

}  // namespace kestrel::view
