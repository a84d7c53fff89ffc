#pragma once
// The document of an XER file: reads it through the XER reader, then indexes, links and derives.
//
//   auto doc = std::make_unique<Document_xer>();
//   if (!doc->LoadFromFile(path)) { /* ViewSet::kOpenFailedMessage; the open document stays */ }
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "loading/xer/in_memory_file.h"
#include "loading/xer/xer_parser.h"
#include "loading/xer/xer_sink.h"
#include "model/document.h"

namespace kestrel::document {

/// Seconds spent in each phase of the last load.
struct XerLoadTimes {
    double read = 0.0;    ///< reading the file into memory
    double parse = 0.0;   ///< walking the text into records
    double link = 0.0;    ///< indexes, links and run-time columns
    double derive = 0.0;  ///< derived values of every record, the steps below together
    // The steps of the derivation, in the order they run.
    double deriveActivities = 0.0;
    double deriveWbs = 0.0;
    double deriveProjects = 0.0;
    double deriveResources = 0.0;
    double deriveAssignments = 0.0;
};

/// Makes a currency's symbol and separators the document's, stored and shown, and, with
/// `setNumberFormats`, the process-wide number formats' too, with `sign` as their currency sign.
/// The document's shown currency symbol is left to the caller: the loaders make it differently.
void ApplyCurrency(Document& doc, const CurrencyRecord& currency, const std::wstring& sign,
                   bool setNumberFormats);

class Document_xer : public Document, private XerSink {
public:
    Document_xer() = default;
    /// A baseline document keeps its currency to itself: the open document's costs and units keep
    /// the symbols that document set.
    explicit Document_xer(bool setsNumberFormats) : m_setsNumberFormats(setsNumberFormats) {}

    /// Reads, links and derives; false when the file cannot be read, is not XER or needs more
    /// memory than there is (LastLoadFailure tells which). A file cut short loads what it holds
    /// (EndsEarly tells).
    bool LoadFromFile(const std::filesystem::path& path) override;
    /// As LoadFromFile, from text already in memory.
    bool LoadFromText(std::string_view bytes);
    void LinkRecords() override;
    bool IsXer() const override { return true; }

    /// True when the last load found no "%E" line: the file was cut short, and rows or tables
    /// after the cut are missing.
    bool EndsEarly() const noexcept { return m_endsEarly; }
    /// Tables of the file that the reader does not know, once each in file order.
    const std::vector<std::string>& SkippedTables() const noexcept { return m_skippedTables; }
    const XerLoadTimes& LoadTimes() const noexcept { return m_times; }
    /// Parses on up to `threads` threads (0: as many as the machine has, up to 8), in parts of at
    /// least `minPartBytes`; the result is the same whatever the number.
    void SetParseThreads(unsigned threads, size_t minPartBytes = size_t(1) << 20) {
        m_parseThreads = threads;
        m_minPartBytes = minPartBytes;
    }
    /// Threads the last parse ran on.
    unsigned ParseThreadsUsed() const noexcept { return m_threadsUsed; }

private:
    /// `file`, when given, holds `bytes`: its pages are released behind the parse.
    bool ParseText(std::string_view bytes, InMemoryFile* file = nullptr);
    XerParseResult ParseInParts(std::string_view bytes, unsigned threads, InMemoryFile* file);
    void FinishLoad();
    /// Builds the id indexes linking reads and links, on up to `threads` threads, running `beside`
    /// (which must touch nothing linking does) on one of them.
    void LinkRecords(unsigned threads, const std::function<void()>& beside);
    // The steps of LinkRecords: relationships beside the rest, which are taken in this order on
    // up to `threads` threads.
    struct LinkIndexes;
    void LinkInOrder(LinkIndexes& ids, unsigned threads);
    void LinkObsTree(const LinkIndexes& ids);
    void LinkActivities(LinkIndexes& ids, unsigned threads);
    void LinkWbsNodes(const LinkIndexes& ids);
    void LinkResources(const LinkIndexes& ids);
    void LinkAssignments(LinkIndexes& ids, unsigned threads);
    /// Places the relationship lists with `store`.
    void LinkRelationships(unsigned threads, LinkStore& store);
    void LinkCalendars(const LinkIndexes& ids);
    void LinkSteps(const LinkIndexes& ids);
    void LinkRoles(const LinkIndexes& ids);
    void LinkShifts(const LinkIndexes& ids);
    void LinkMemosAndNotes(const LinkIndexes& ids);
    void AddUdfColumns();
    void AddActivityCodeColumns(unsigned threads);
    void AddProjectCodeColumns(const LinkIndexes& ids);
    void AddResourceCodeColumns(const LinkIndexes& ids);
    void TakeCurrencyFormat();

    void OnHeaderField(int position, std::string_view bytes) override;
    void* OnRow(int tableId) override;
    void OnValue(int tableId, void* record, int fieldCode, std::string_view bytes) override;
    XerSetter SetterFor(int tableId) override;

    std::vector<std::string> m_skippedTables;
    XerLoadTimes m_times;
    bool m_setsNumberFormats = true;
    bool m_endsEarly = false;
    unsigned m_threadsUsed = 0;
    unsigned m_parseThreads = 0;
    size_t m_minPartBytes = size_t(1) << 20;
};

}  // namespace kestrel::document
