#pragma once
// The document of a workbook export: one sheet per table (TASK, TASKPRED, RSRC, TASKRSRC and the
// settings sheet USERDATA) read into the common schedule model, then linked and derived.
//
//   auto doc = std::make_unique<Document_xls>();
//   if (!doc->LoadFromFile(path)) { /* ViewSet::kOpenFailedMessage; the open document stays */ }
//   ScopedXlsDisplay display(*doc);   // while the document is open (the view set holds one)
#include <cstdint>
#include <filesystem>

#include "loading/xer/xer_document.h"  // XerLoadTimes
#include "loading/xls/xls_workbook.h"
#include "model/document.h"
#include "values/app_settings.h"

namespace kestrel::document {

/// Display choices that a workbook's settings sheet makes for its own document. They are kept
/// here, never written into the user's settings.
struct XlsDisplaySettings {
    /// Units of time the sheet names (kHours to kYears); -1 keeps the user's.
    int32_t durationUnitOfTime = -1;
    int32_t unitUnitOfTime = -1;

    /// The user's settings with the workbook's choices laid over them: its units of time,
    /// durations and units shown as stored with their labels.
    AppSettings Over(const AppSettings& user) const;
    /// Percent precision of a workbook document: two decimals.
    static constexpr int32_t kPercentPrecision = 3;
};

/// Seconds of each phase: reading the file, importing the sheets, linking, deriving.
using XlsLoadTimes = XerLoadTimes;

class Document_xls : public Document {
public:
    /// Reads the workbook and imports it; false, with nothing imported, when the file is not a
    /// compound file, is password-protected, cannot be read or has no USERDATA sheet.
    bool LoadFromFile(const std::filesystem::path& path) override;
    /// As LoadFromFile, from a workbook already in memory.
    bool LoadFromWorkbook(const XlsWorkbook& workbook);
    void LinkRecords() override;
    bool IsXls() const override { return true; }
    /// The workbook lacks one of Actual Start, Status, Remaining Start and Finish, Finish, Start
    /// and Critical.
    bool MissesScheduleFields() const override { return m_missesScheduleFields; }
    /// It has both Start and Finish.
    bool HasStartFinishFields() const override { return m_hasStartFinishFields; }
    bool CanDrawScheduleBars() const override {
        return !m_missesScheduleFields || m_hasStartFinishFields;
    }

    /// What the last LoadFromFile made of the file itself.
    XlsOpenResult OpenResult() const noexcept { return m_openResult; }
    const XlsDisplaySettings& DisplaySettings() const noexcept { return m_display; }
    const XlsLoadTimes& LoadTimes() const noexcept { return m_times; }

private:
    friend class XlsImport;
    bool Import(const XlsWorkbook& workbook);
    void FinishLoad();

    XlsDisplaySettings m_display;
    XlsLoadTimes m_times;
    XlsOpenResult m_openResult = XlsOpenResult::Opened;
    bool m_missesScheduleFields = true;
    bool m_hasStartFinishFields = false;
    bool m_hasFinishField = false;
};

/// While alive, the process-wide display settings show one workbook document as its settings
/// sheet asks; the user's own units, decimals, labels and percent precision come back when it
/// ends. Only the working copy changes: the settings file is written from the stored settings.
class ScopedXlsDisplay {
public:
    explicit ScopedXlsDisplay(const Document_xls& document);
    ~ScopedXlsDisplay();
    ScopedXlsDisplay(const ScopedXlsDisplay&) = delete;
    ScopedXlsDisplay& operator=(const ScopedXlsDisplay&) = delete;

    /// The working settings as they were when the overlay began.
    const AppSettings& UserSettings() const noexcept { return m_user; }

private:
    AppSettings m_user;
    int32_t m_userPercentPrecision;
};

}  // namespace kestrel::document
