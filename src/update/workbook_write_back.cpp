// Writing a project's edits into its update workbook: the row of each record is found by its
// key, or appended; each edit is written as the text of its cell (an edit that cleared a field
// empties the cell); a field the workbook has no column of gets one. The workbook is then saved
// whole through the library's save, so a failure leaves the file as it was.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <unordered_map>

#include "catalogue/field_ids.h"
#include "model/document.h"
#include "platform/atomic_file.h"
#include "platform/file_state.h"
#include "update/progress_updates.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

using update_sheet::HeaderMap;

std::wstring Wide(const std::string& narrow) { return ToWide(narrow); }

}  // namespace

/// Writing of one project's records into one opened workbook.
class WorkbookWriter {
public:
    WorkbookWriter(ProjectUpdate& project, XlsKit::WorkbookFile& book)
        : m_project(project),
          m_book(book),
          m_cells(book),
          m_catalog(*project.GetDocument().fields),
          m_roles(project.GetDocument(), project.GetProjectId().value()) {}

    const std::string& Error() const { return m_error; }
    const Reason& Why() const { return m_reason; }

    bool WriteActivityRows(XlsKit::Sheet& sheet) {
        HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::Task);
        std::unordered_map<std::wstring, int32_t, detail::TextKeyHash, detail::TextKeyEqual> rows;
        if (header.count(document::kActivityIdField)) {
            for (int32_t r = 2; r < sheet.RowCount(); ++r) {
                std::wstring key =
                    m_cells.KeyText(sheet.GetCell(r, header.at(document::kActivityIdField).index));
                if (!key.empty()) rows.emplace(std::move(key), r);  // the first row of a key
            }
        }
        RowlessEdits rowless{m_project.GetWorkbookPath(), "TASK",
                             MissingKeyColumn(header, update_sheet::Kind::Task), {}};
        return WriteRecords(
            sheet, header, m_project.ActivityUpdates(), std::move(rowless), FieldTable::Activity,
            [&](const auto& record) {
                const auto found = rows.find(record->GetActivityId().view());
                return found == rows.end() ? -1 : found->second;
            },
            [](const auto& record) { return record->GetActivityId().text(); },
            [&](const auto& record, int32_t row) {
                if (!Put(sheet, row, header.at(document::kActivityIdField).index,
                         record->GetActivityId().text()) ||
                    !Put(sheet, row, header.at(document::kActivityWbsField).index,
                         record->GetWbsId().text()) ||
                    !Put(sheet, row, header.at(document::kActivityStatusField).index,
                         Wide(StatusWord(record->GetStatus().value()))))
                    return false;
                rows.emplace(record->GetActivityId().text(), row);
                return true;
            });
    }

    bool WriteAssignmentRows(XlsKit::Sheet& sheet) {
        HeaderMap header = MapHeaderColumns(sheet, m_catalog, update_sheet::Kind::TaskRsrc);
        // Keyed by activity, resource and role, as the records are: an assignment of a role
        // alone finds its row again by its empty resource and its role.
        std::unordered_map<detail::AssignmentKey, int32_t, detail::AssignmentKeyHash,
                           detail::AssignmentKeyEqual>
            rows;
        auto text = [&](int32_t r, uint32_t field) {
            const auto it = header.find(field);
            return it == header.end() ? std::wstring()
                                      : m_cells.KeyText(sheet.GetCell(r, it->second.index));
        };
        if (header.count(document::kAssignmentActivityIdField) &&
            header.count(document::kAssignmentResourceIdField)) {
            for (int32_t r = 2; r < sheet.RowCount(); ++r) {
                detail::AssignmentKey key{text(r, document::kAssignmentActivityIdField),
                                          text(r, document::kAssignmentResourceIdField),
                                          {}};
                key.role = m_roles.Resolve(key.activity, key.resource,
                                           text(r, document::kAssignmentRoleField));
                if (!key.activity.empty()) rows.emplace(std::move(key), r);
            }
        }
        RowlessEdits rowless{m_project.GetWorkbookPath(), "TASKRSRC",
                             MissingKeyColumn(header, update_sheet::Kind::TaskRsrc), {}};
        return WriteRecords(
            sheet, header, m_project.AssignmentUpdates(), std::move(rowless),
            FieldTable::Assignment,
            [&](const auto& record) {
                const auto found = rows.find(AssignmentKeyRef{record->GetActivityId().view(),
                                                              record->GetResourceId().view(),
                                                              record->GetRoleId().view()});
                return found == rows.end() ? -1 : found->second;
            },
            [](const auto& record) {
                return AssignmentIdText(record->GetActivityId().text(),
                                        record->GetResourceId().text(),
                                        record->GetRoleId().text());
            },
            [&](const auto& record, int32_t row) {
                const std::pair<uint32_t, std::wstring> keys[] = {
                    {document::kAssignmentActivityIdField, record->GetActivityId().text()},
                    {document::kAssignmentActivityStatusField,
                     Wide(StatusWord(record->GetStatus().value()))},
                    {document::kAssignmentResourceIdField, record->GetResourceId().text()},
                    {document::kAssignmentRoleField, record->GetRoleId().text()},
                    {document::kAssignmentCostAccountField, record->GetCostAccountId().text()}};
                for (const auto& [field, value] : keys)
                    if (!value.empty() && !Put(sheet, row, header.at(field).index, value))
                        return false;
                rows.emplace(detail::AssignmentKey{record->GetActivityId().text(),
                                                   record->GetResourceId().text(),
                                                   record->GetRoleId().text()},
                             row);
                return true;
            });
    }

    /// The sheets' edits that a new row would have had to take, each sheet's once.
    const std::vector<RowlessEdits>& Rowless() const { return m_rowless; }

private:
    /// Each record's edits into its row: the row of its key, else a new row below the last that
    /// `newRow` gives the record's keys. A record without a row in a sheet that cannot make one
    /// stops the save; the rest are then only looked through for the edits that stop it too, so
    /// that the user hears of each.
    template <class Records, class FindRow, class NameOf, class NewRow>
    bool WriteRecords(XlsKit::Sheet& sheet, HeaderMap& header, const Records& records,
                      RowlessEdits rowless, FieldTable table, FindRow findRow, NameOf nameOf,
                      NewRow newRow) {
        int32_t next = std::max<int32_t>(sheet.RowCount(), 2);
        bool keyless = false;  // a record needs a row the sheet cannot make
        for (const auto& record : records) {
            int32_t row = findRow(record);
            if (row < 0 && !rowless.column.empty()) {
                keyless = true;
                (record->edited.Empty() ? rowless.idsWithoutEdit : rowless.ids)
                    .push_back(nameOf(record));
                continue;
            }
            if (keyless) continue;
            if (row < 0 && !newRow(record, row = next++)) return false;
            if (!WriteEdits(sheet, header, row, record->edited, table)) return false;
        }
        return keyless ? FailRowless(std::move(rowless)) : true;
    }

    bool Fail(std::string why, Reason reason = {}) {
        m_error = std::move(why);
        m_reason = std::move(reason);
        return false;
    }

    /// A record without a row in a sheet that lacks a column a new row needs: nothing is saved,
    /// and the edits of every such record are named; when none of them holds an edit, the edits
    /// the save leaves pending are.
    bool FailRowless(RowlessEdits rowless) {
        if (rowless.ids.empty()) {
            for (const auto& a : m_project.ActivityUpdates())
                if (!a->edited.Empty())
                    rowless.pendingActivities.push_back(a->GetActivityId().text());
            for (const auto& a : m_project.AssignmentUpdates())
                if (!a->edited.Empty())
                    rowless.pendingAssignments.push_back(AssignmentIdText(
                        a->GetActivityId().text(), a->GetResourceId().text(),
                        a->GetRoleId().text()));
        }
        Fail("the " + rowless.sheet + " sheet lacks a key column", RowlessEditsReason(rowless));
        if (!rowless.ids.empty()) m_rowless.push_back(std::move(rowless));
        return false;
    }

    /// Writes a cell's text; empty text empties the cell.
    bool Put(XlsKit::Sheet& sheet, int32_t row, int32_t column, const std::wstring& text) {
        XlsKit::Cell* cell = sheet.GetOrCreateCell(row, column);
        if (!cell) return Fail("the sheet has no room for row " + std::to_string(row));
        SetCellText(*cell, text);
        return true;
    }

    bool WriteEdits(XlsKit::Sheet& sheet, HeaderMap& header, int32_t row,
                    const FieldValueMap& edits, FieldTable table) {
        for (const auto& [fieldId, value] : edits) {
            const FieldDef* entry = table == FieldTable::Activity
                                        ? m_catalog.FindActivityField(fieldId)
                                        : m_catalog.FindAssignmentField(fieldId);
            const int32_t column = ValueColumn(sheet, header, fieldId, entry);
            if (column < 0) return false;
            const uint32_t kind = entry ? entry->ValueKind() : 3;
            if (!Put(sheet, row, column,
                     FormatUpdateCellText(value ? *value : s_val::null_value(), kind)))
                return false;
        }
        return true;
    }

    /// The value column of the field, added after the last column when the sheet has none (a
    /// user field of assignments, or a field made editable after the workbook was written);
    /// -1 when the field cannot have one.
    int32_t ValueColumn(XlsKit::Sheet& sheet, HeaderMap& header, uint32_t fieldId,
                        const FieldDef* entry) {
        const auto it = header.find(fieldId);
        if (it != header.end() && it->second.value) return it->second.index;
        if (!update_sheet::IsValueField(fieldId) || !entry || entry->XerNameView().empty()) {
            Fail("the workbook cannot hold field " + std::to_string(fieldId));
            return -1;
        }
        const int32_t column = sheet.ColumnCount();
        if (!m_headerXf) m_headerXf = HeaderCellFormat(m_book);
        for (int32_t r = 0; r < 2; ++r) {
            XlsKit::Cell* cell = sheet.GetOrCreateCell(r, column);
            if (!cell) {
                Fail("the sheet has no room for another column");
                return -1;
            }
            SetCellText(*cell,
                        r == 0 ? ToWide(entry->XerNameView()) : update_sheet::ColumnTitle(*entry));
            cell->xf = *m_headerXf;
        }
        header[fieldId] = update_sheet::Column{column, true};
        return column;
    }

    ProjectUpdate& m_project;
    XlsKit::WorkbookFile& m_book;
    update_sheet::CellReader m_cells;
    const FieldCatalog& m_catalog;
    update_sheet::RowRoles m_roles;
    std::optional<uint32_t> m_headerXf;
    std::string m_error;
    Reason m_reason;
    std::vector<RowlessEdits> m_rowless;
};

bool ProjectUpdate::WriteBackWorkbook() {
    m_error.clear();
    m_reason = {};
    if (!m_document.fields) return Fail("the document has no field catalogue");
    XlsKit::WorkbookFile book;
    if (!OpenWorkbook(book)) return false;
    m_changedBeforeSave = StampOf(m_workbookPath) != m_known;
    return CheckWritable(book) && WriteChangedRows(book) && SaveOpenedWorkbook(book);
}

std::filesystem::path ProjectUpdate::KeepCopyBeforeSave() const {
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path copy = update_sheet::CopyWithoutSheetPath(m_workbookPath,
                                                                              m_addedSheet);
        if (copy.empty()) return {};
        // A second name of the file itself: made whole in one step, and, as a save puts a new
        // file in the workbook's place rather than writing into it, it keeps the old content.
        if (::linkat(AT_FDCWD, m_workbookPath.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) ==
            0)
            return copy;
        if (errno == EEXIST) continue;  // taken meanwhile: the next free name
        // File systems without hard links: the bytes, written whole or not at all.
        std::string bytes;
        if (platform::ReadWholeFile(m_workbookPath, bytes, size_t(1) << 32) &&
            platform::CreateNewFile(copy, bytes))
            return copy;
        return {};
    }
    return {};
}

bool ProjectUpdate::CheckWritable(const XlsKit::WorkbookFile& book) {
    if (!book.IsReadOnly()) return true;
    const platform::WriteBlock block = platform::FindWriteBlock(m_workbookPath);
    return Fail("the workbook cannot be written",
                WriteBlockReason(block == platform::WriteBlock::None
                                     ? platform::WriteBlock::FileNotWritable
                                     : block,
                                 m_workbookPath));
}

bool ProjectUpdate::SaveOpenedWorkbook(XlsKit::WorkbookFile& book) {
    // A program that took the workbook while it was being written keeps it as it is.
    std::optional<platform::FileHolder> holder;
    // A save that writes a missing sheet anew first keeps the workbook as it was, at the last
    // moment, so that a save that fails before leaves no copy.
    std::filesystem::path copy;
    bool copyFailed = false;
    book.SetReplaceGuard([&] {
        holder = platform::FindOtherHolder(m_workbookPath, -1, /*ownFlock=*/true);
        if (holder) return false;
        if (m_addedSheet.empty()) return true;
        copy = KeepCopyBeforeSave();
        copyFailed = copy.empty();
        return !copyFailed;
    });
    const bool saved = book.WriteToStorage();
    book.SetReplaceGuard({});  // it asks after locals of this call; the book lives on
    if (saved) {
        m_keptCopy = copy;
        m_keptCopySheet = copy.empty() ? std::string() : m_addedSheet;
        m_addedSheet.clear();
        // A workbook another program changed since it was last read holds news for the read
        // back, which a save of ours must not pass for known.
        if (!m_changedBeforeSave) NoteWorkbookState();
        return true;
    }
    // The workbook stays as it was: a copy of it would only be a second one.
    std::error_code ec;
    if (!copy.empty()) std::filesystem::remove(copy, ec);
    Reason reason;
    if (copyFailed)
        reason = DetailReason("the workbook could not be copied before its " + m_addedSheet +
                              " sheet was written anew");
    else if (holder)
        reason = HolderReason(*holder);
    else if (book.LastWriteFailure() == XlsKit::CompoundFile::Failure::ReadOnly)
        reason = WriteBlockReason(platform::FindWriteBlock(m_workbookPath), m_workbookPath);
    return Fail("the workbook cannot be saved: " + book.LastError(), std::move(reason));
}

bool ProjectUpdate::WriteChangedRows(XlsKit::WorkbookFile& book) {
    m_error.clear();
    m_addedSheet.clear();
    m_keptCopy.clear();
    m_keptCopySheet.clear();
    m_unkept.clear();
    m_rowless.clear();
    if (!m_document.fields) return Fail("the document has no field catalogue");
    // A damaged sheet, or neither sheet, is no workbook to write into.
    if (Reason unusable = update_sheet::MissingSheet(book))
        return Fail("the workbook lacks a readable TASK or TASKRSRC sheet", std::move(unusable));
    // A sheet that is not there at all is written anew; the save keeps the workbook as it was.
    if (const std::string absent = update_sheet::AbsentSheet(book); !absent.empty()) {
        if (!AddUpdateSheet(book, absent))
            return Fail("the workbook's " + absent + " sheet cannot be added",
                        MissingSheetReason(absent, false));
        m_addedSheet = absent;
    }
    // Cells the sheets cannot keep stop the save, which would lose them; each is named, with
    // its row's activity, before the rows are written and change the sheets.
    std::vector<RefusedCell> unkept = UnkeptCells(book);
    WorkbookWriter writer(*this, book);
    bool task = false, taskRsrc = false;
    // Nothing is saved unless both sheets were written whole; a sheet that fails does not keep
    // the other from being tried, so that the failure names what stops each.
    std::string error;
    Reason why;
    const auto failed = [&] {
        error += (error.empty() ? "" : "; ") + writer.Error();
        why.Add(writer.Why() ? writer.Why() : DetailReason(writer.Error()));
    };
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.GetSheet(i);
        const std::string name = sheet->GetName();
        if (name == "TASK" && !task) {
            if (!writer.WriteActivityRows(*sheet)) failed();
            task = true;
        } else if (name == "TASKRSRC" && !taskRsrc) {
            if (!writer.WriteAssignmentRows(*sheet)) failed();
            taskRsrc = true;
        }
    }
    m_rowless = writer.Rowless();
    if (!unkept.empty()) {
        error += std::string(error.empty() ? "" : "; ") + "the workbook holds cells a save could not keep";
        why.Add(UnkeptCellsReason());
        m_unkept = std::move(unkept);
    }
    if (!error.empty()) return Fail(std::move(error), std::move(why));
    if (!task || !taskRsrc)
        return Fail("the workbook lacks its TASK or TASKRSRC sheet",
                    MissingSheetReason(task ? "TASKRSRC" : "TASK", false));
    return true;
}

}  // namespace kestrel::document
