/*
 * Turns failures and refused cells into the words the user reads. Two paths meet in FormatText,
 * which looks the numbered texts up in platform::MessageTexts. On the first, the builders return a
 * Reason, a text number with its arguments, which Reason::Add can merge with others and which
 * ReasonText and MessageText turn into lines. On the second, an import's refusals go through
 * RefusalLines, which picks a sentence for each by its kind and sets the words of RefusalText into
 * it. The code keeps no state between calls.
 */
#include "update/update_messages.h"

#include <algorithm>
#include <iterator>

#include "platform/message_texts.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

// The words after a number list its arguments in the order the builders below pass them; the
// position decides which placeholder an argument fills, so builder and text have to change
// together.
constexpr int kReasonHeldElsewhere = 380;
constexpr int kReasonRecordLock = 381;         // program, process
constexpr int kReasonRecordLockUnknown = 382;
constexpr int kReasonLockFile = 383;           // lock file, owner
constexpr int kReasonReadOnlyFileSystem = 384;  // folder
constexpr int kReasonFolderNotWritable = 385;   // folder
constexpr int kReasonFileNotWritable = 386;     // file
constexpr int kReasonNotCompound = 387;
constexpr int kReasonNoWorkbook = 388;
constexpr int kReasonDamaged = 389;
constexpr int kReasonMissingSheet = 390;     // sheet
constexpr int kReasonDamagedSheet = 374;     // sheet
constexpr int kReasonMissingColumn = 375;    // sheet, column
constexpr int kReasonDetail = 376;           // technical words
constexpr int kReasonNoSheets = 377;
constexpr int kReasonUnkeptCells = 418;
constexpr int kHeldValue = 422;               // caption, text
constexpr int kRowlessActivity = 470;         // the quoted id
constexpr int kRowlessActivities = 471;       // the quoted ids
constexpr int kRowlessAssignment = 472;       // the quoted id
constexpr int kRowlessAssignments = 473;      // the quoted ids
constexpr int kQuotedId = 474;                // id
constexpr int kListAndMore = 475;             // the list, how many more
// Records without a row, none with an edit: those records, the edits still pending.
constexpr int kRowlessWithoutEdit = 476;
constexpr int kActivityNamed = 477;           // id
constexpr int kAssignmentNamed = 478;         // id
// The ids a message names of a sheet's rowless edits; the others are counted, so that the box
// stays on the screen.
constexpr size_t kRowlessNamed = 20;
// The words of each refusal, in the order of the enum.
constexpr int kRefusalTexts[] = {391, 392, 393, 394, 395, 396, 397, 398, 399, 400,
                                 401, 402, 403, 404, 405, 406, 407, 408, 409, 414, 449};
// A reason inserted into the enum without a number here stops the build. Only the count is
// checked: a number put in the wrong place compiles and gives a refusal another one's words.
static_assert(std::size(kRefusalTexts) == size_t(Refusal::TextTooLong) + 1);

// A bare file name has an empty parent path; "." then stands for the current folder, so the
// message never shows a blank.
std::wstring FolderText(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::wstring(L".") : file.parent_path().wstring();
}

}  // namespace

// Picks the call by the number of arguments, up to six, which is what a stray cell of a named row
// needs. Arguments after the sixth are dropped, so a longer text needs a new case here.
std::wstring FormatText(int messageId, const std::vector<std::wstring>& a) {
    const platform::MessageTexts& texts = platform::MessageTexts::Instance();
    switch (a.size()) {
        case 0: return texts.Get(messageId);
        case 1: return texts.Format(messageId, {a[0]});
        case 2: return texts.Format(messageId, {a[0], a[1]});
        case 3: return texts.Format(messageId, {a[0], a[1], a[2]});
        case 4: return texts.Format(messageId, {a[0], a[1], a[2], a[3]});
        case 5: return texts.Format(messageId, {a[0], a[1], a[2], a[3], a[4]});
        default: return texts.Format(messageId, {a[0], a[1], a[2], a[3], a[4], a[5]});
    }
}

// Keeps the causes as one flat list: the first one fills this reason itself, later ones go into
// `more`. An empty cause is ignored together with whatever its own `more` holds.
void Reason::Add(Reason cause) {
    if (!cause) return;
    // Taken out before `cause` is moved from, so that the entry stored below carries no nested
    // causes.
    std::vector<Reason> further = std::move(cause.more);
    cause.more.clear();
    // Two causes are the same when number and arguments match: one lock held on two files named in
    // the arguments is told twice, an identical text once.
    const auto same = [&](const Reason& told) {
        return told.messageId == cause.messageId && told.arguments == cause.arguments;
    };
    if (!*this) {
        messageId = cause.messageId;
        arguments = std::move(cause.arguments);
    } else if (!same(*this) && std::none_of(more.begin(), more.end(), same)) {
        more.push_back(std::move(cause));
    }
    // Each further cause goes through the same check. Adding A with further causes B and A to an
    // empty reason leaves A with B below it; the second A is dropped.
    for (Reason& next : further) Add(std::move(next));
}

std::wstring ReasonText(const Reason& reason) {
    if (!reason) return {};
    std::wstring text = FormatText(reason.messageId, reason.arguments);
    // Every cause starts a new line, so an empty one placed in `more` directly, not through Add,
    // would show as a blank line.
    for (const Reason& cause : reason.more) text += L"\n" + ReasonText(cause);
    return text;
}

std::wstring MessageText(const UpdateMessage& message) {
    // The detail is passed even when it is empty, so the entries of `more` start at "%2" whatever
    // the message.
    std::vector<std::wstring> arguments{message.detail};
    arguments.insert(arguments.end(), message.more.begin(), message.more.end());
    std::wstring text = FormatText(message.messageId, arguments);
    if (message.reason) text += L"\n" + ReasonText(message.reason);
    return text;
}

Reason HolderReason(const platform::FileHolder& holder) {
    using Kind = platform::FileHolder::Kind;
    switch (holder.kind) {
        case Kind::LockFile:
            return {kReasonLockFile, {holder.lockFile.wstring(), holder.owner}};
        case Kind::RecordLock:
            // Without a process id there is nobody to name, so the text without arguments is used;
            // a known process with no program name shows as "?".
            if (holder.pid > 0)
                return {kReasonRecordLock,
                        {holder.program.empty() ? std::wstring(L"?") : holder.program,
                         std::to_wstring(holder.pid)}};
            return {kReasonRecordLockUnknown, {}};
        case Kind::Flock:
            if (holder.pid > 0)
                return {kReasonRecordLock,
                        {holder.program.empty() ? std::wstring(L"?") : holder.program,
                         std::to_wstring(holder.pid)}};
            // A flock without a known process has no words of its own and gets the general text
            // below.
            break;
    }
    return {kReasonHeldElsewhere, {}};
}

Reason WriteBlockReason(platform::WriteBlock block, const std::filesystem::path& file) {
    switch (block) {
        case platform::WriteBlock::ReadOnlyFileSystem:
            return {kReasonReadOnlyFileSystem, {FolderText(file)}};
        case platform::WriteBlock::FolderNotWritable:
            return {kReasonFolderNotWritable, {FolderText(file)}};
        case platform::WriteBlock::FileNotWritable:
            return {kReasonFileNotWritable, {file.wstring()}};
        case platform::WriteBlock::None: break;
    }
    // An empty Reason counts as false: MessageText adds no line for it and Reason::Add skips it.
    return {};
}

Reason UnreadableReason(Unreadable why) {
    switch (why) {
        case Unreadable::NotCompound: return {kReasonNotCompound, {}};
        case Unreadable::NoWorkbook: return {kReasonNoWorkbook, {}};
        case Unreadable::Damaged: break;
    }
    return {kReasonDamaged, {}};
}

Reason MissingSheetReason(const std::string& sheet, bool listed) {
    return {listed ? kReasonDamagedSheet : kReasonMissingSheet, {ToWide(sheet)}};
}

Reason NoSheetsReason() { return {kReasonNoSheets, {}}; }

Reason MissingColumnReason(const std::string& sheet, const std::string& column) {
    return {kReasonMissingColumn, {ToWide(sheet), ToWide(column)}};
}

Reason UnkeptCellsReason() { return {kReasonUnkeptCells, {}}; }

namespace {

/// The first few of the ids, each in the words `textOf` gives it, and how many more there are.
template <class TextOf>
std::wstring NamedList(size_t count, TextOf textOf) {
    std::wstring list;
    // With 23 ids the first 20 are joined by commas, and the text around them says that 3 more
    // follow.
    for (size_t i = 0; i < count && i < kRowlessNamed; ++i) list += (i ? L", " : L"") + textOf(i);
    return count > kRowlessNamed
               ? FormatText(kListAndMore, {list, std::to_wstring(count - kRowlessNamed)})
               : list;
}

}  // namespace

Reason RowlessEditsReason(const RowlessEdits& edits) {
    // The missing column is the reason itself; what it holds up becomes a single further line
    // below it.
    Reason why = MissingColumnReason(edits.sheet, edits.column);
    // Any sheet name other than "TASKRSRC" is worded as activities.
    const bool assignments = edits.sheet == "TASKRSRC";
    if (!edits.ids.empty()) {
        const bool one = edits.ids.size() == 1;
        const int id = assignments ? (one ? kRowlessAssignment : kRowlessAssignments)
                                   : (one ? kRowlessActivity : kRowlessActivities);
        why.more.push_back({id, {NamedList(edits.ids.size(), [&](size_t i) {
                                return FormatText(kQuotedId, {edits.ids[i]});
                            })}});
        // Once edits without a row are named, the records without an edit and the pending lists
        // are not told.
        return why;
    }
    // Records whose rows went elsewhere, none with an edit: the save stops all the same, and
    // the user hears which edits wait for it, activities first.
    const std::vector<std::wstring>& activities = edits.pendingActivities;
    const std::vector<std::wstring>& others = edits.pendingAssignments;
    // The text below needs both a list of records and a list of pending edits; if either is empty,
    // the missing column is told alone.
    if (edits.idsWithoutEdit.empty() || (activities.empty() && others.empty())) return why;
    const std::wstring rowless = NamedList(edits.idsWithoutEdit.size(), [&](size_t i) {
        return FormatText(assignments ? kAssignmentNamed : kActivityNamed,
                          {edits.idsWithoutEdit[i]});
    });
    // One index runs over both lists, so the limit of 20 covers them together: of 18 activities
    // and 5 assignments, all 18 and the first 2 are named and 3 are counted.
    const std::wstring pending = NamedList(activities.size() + others.size(), [&](size_t i) {
        return i < activities.size()
                   ? FormatText(kActivityNamed, {activities[i]})
                   : FormatText(kAssignmentNamed, {others[i - activities.size()]});
    });
    why.more.push_back({kRowlessWithoutEdit, {rowless, pending}});
    return why;
}

std::wstring AssignmentIdText(const std::wstring& activity, const std::wstring& resource,
                              const std::wstring& role) {
    return activity + L"/" + resource + (role.empty() ? L"" : L"/" + role);
}

Reason DetailReason(const std::string& detail) { return {kReasonDetail, {ToWide(detail)}}; }

std::wstring ColumnLetters(int32_t column) {
    std::wstring letters;
    // Letters come out from the last to the first, in a count of 26 without a zero. Column 27
    // gives n = 28: 27 % 26 = 1 is "B", then n = 27 / 26 = 1 is "A", so "AB". The 64-bit n keeps
    // the + 1 from overflowing, and column -1 gives no letters.
    for (int64_t n = int64_t(column) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), wchar_t(L'A' + (n - 1) % 26));
    return letters;
}

std::wstring RefusalText(const RefusedCell& refused) {
    const int id = kRefusalTexts[size_t(refused.reason)];
    switch (refused.reason) {
        // Rows are counted from 0 but shown from 1: a `repeats` of 2 is told as row 3.
        case Refusal::RepeatedRow: return FormatText(id, {std::to_wstring(refused.repeats + 1)});
        case Refusal::RepeatedColumn: return FormatText(id, {ColumnLetters(refused.repeats)});
        case Refusal::UnknownColumn:
        case Refusal::ColumnNotRead:
        case Refusal::MissingKeyColumn: return FormatText(id, {refused.column});
        default: return FormatText(id, {});
    }
}

namespace {

/// What a row without an id held: each title with its text quoted as the language quotes.
std::wstring HeldText(const std::vector<HeldValue>& held) {
    std::wstring text;
    for (const HeldValue& value : held) {
        if (!text.empty()) text += L", ";
        // A formula without a stored result has no text to quote, so its words take the title
        // alone.
        text += value.formulaWithoutResult ? FormatText(kMessageHeldFormula, {value.caption})
                                           : FormatText(kHeldValue, {value.caption, value.text});
    }
    return text;
}

// Chooses the sentence by what was refused: a sheet, a stray cell, a column, a row or a cell. The
// order of the checks matters, since a refusal can fit more than one of them.
std::wstring RefusalLineText(const RefusedCell& r) {
    const std::wstring why = RefusalText(r);
    const std::wstring sheet = ToWide(r.sheet);
    switch (r.reason) {
        case Refusal::MissingKeyColumn: return FormatText(kMessageRefusedSheet, {sheet, why});
        case Refusal::BeyondLastColumn:
        case Refusal::RepeatedCell:
            // Stray cells carry a column index as well, so they have to return before the column
            // check below, which would tell them as a whole unread column.
            if (!r.id.empty())
                return FormatText(kMessageRefusedStrayCellOfRow,
                                  {sheet, std::to_wstring(r.row + 1), r.id,
                                   ColumnLetters(r.columnIndex), r.text, why});
            return FormatText(kMessageRefusedStrayCell, {sheet, std::to_wstring(r.row + 1),
                                                         ColumnLetters(r.columnIndex), r.text, why});
        default: break;
    }
    if (r.columnIndex >= 0)
        return FormatText(r.values == 1 ? kMessageRefusedColumnOne : kMessageRefusedColumn,
                          {sheet, ColumnLetters(r.columnIndex), std::to_wstring(r.values), why});
    // Comes before the check for an empty column: a row without an id would otherwise be told with
    // a blank id, and the values it held would be lost from the list.
    if (r.withoutId)
        return FormatText(kMessageRefusedIdlessRow,
                          {sheet, std::to_wstring(r.row + 1), r.caption, why, HeldText(r.held)});
    if (r.column.empty())
        return FormatText(kMessageRefusedRow, {sheet, std::to_wstring(r.row + 1), r.id, why});
    if (r.reason == Refusal::FormulaWithoutResult)
        return FormatText(kMessageRefusedCellWithoutText, {sheet, r.id, r.caption, why});
    return FormatText(kMessageRefusedCell, {sheet, r.id, r.caption, r.text, why});
}

}  // namespace

std::vector<RefusalLine> RefusalLines(const std::vector<WorkbookRefusals>& refusals) {
    std::vector<RefusalLine> lines;
    for (const WorkbookRefusals& workbook : refusals) {
        // A workbook with nothing refused gets no heading, so the result is empty when no workbook
        // has a refusal.
        if (workbook.refused.empty()) continue;
        lines.push_back(
            {FormatText(kMessageRefusedWorkbook, {workbook.workbook.filename().wstring()}), true});
        for (const RefusedCell& r : workbook.refused) lines.push_back({RefusalLineText(r)});
    }
    return lines;
}

std::wstring RefusalListText(const std::vector<WorkbookRefusals>& refusals, int headerId) {
    const std::vector<RefusalLine> lines = RefusalLines(refusals);
    if (lines.empty()) return {};
    std::wstring text = FormatText(headerId, {});
    // A workbook's line is set off by a blank line, the first one from the header too; its cells
    // and rows follow without a gap.
    for (const RefusalLine& line : lines) text += (line.workbook ? L"\n\n" : L"\n") + line.text;
    return text;
}

}  // namespace kestrel::document
