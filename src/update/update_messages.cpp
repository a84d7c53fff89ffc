#include "update/update_messages.h"

#include "platform/message_texts.h"

namespace kestrel::document {

namespace {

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
constexpr int kRefusalFirst = 391;  // the refusals in the order of their enum

std::wstring FolderText(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::wstring(L".") : file.parent_path().wstring();
}

}  // namespace

std::wstring FormatText(int messageId, const std::vector<std::wstring>& a) {
    const platform::MessageTexts& texts = platform::MessageTexts::Instance();
    switch (a.size()) {
        case 0: return texts.Get(messageId);
        case 1: return texts.Format(messageId, {a[0]});
        case 2: return texts.Format(messageId, {a[0], a[1]});
        case 3: return texts.Format(messageId, {a[0], a[1], a[2]});
        case 4: return texts.Format(messageId, {a[0], a[1], a[2], a[3]});
        default: return texts.Format(messageId, {a[0], a[1], a[2], a[3], a[4]});
    }
}

std::wstring MessageText(const UpdateMessage& message) {
    std::vector<std::wstring> arguments{message.detail};
    arguments.insert(arguments.end(), message.more.begin(), message.more.end());
    std::wstring text = FormatText(message.messageId, arguments);
    if (message.reason) text += L"\n" + FormatText(message.reason.messageId, message.reason.arguments);
    return text;
}

Reason HolderReason(const platform::FileHolder& holder) {
    using Kind = platform::FileHolder::Kind;
    switch (holder.kind) {
        case Kind::LockFile:
            return {kReasonLockFile, {holder.lockFile.wstring(), holder.owner}};
        case Kind::RecordLock:
            if (holder.pid > 0)
                return {kReasonRecordLock,
                        {holder.program.empty() ? std::wstring(L"?") : holder.program,
                         std::to_wstring(holder.pid)}};
            return {kReasonRecordLockUnknown, {}};
        case Kind::Flock: break;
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

std::wstring RefusalText(const RefusedCell& refused) {
    const int id = kRefusalFirst + int(refused.reason);
    if (refused.reason == Refusal::RepeatedRow)
        return FormatText(id, {std::to_wstring(refused.repeats + 1)});
    return FormatText(id, {});
}

std::wstring RefusalListText(const std::vector<WorkbookRefusals>& refusals, size_t maxLines) {
    std::wstring text;
    size_t shown = 0;
    for (const WorkbookRefusals& workbook : refusals) {
        if (workbook.refused.empty()) continue;
        if (text.empty()) text = FormatText(kMessageRefusedHeader, {});
        text += L"\n\n" + FormatText(kMessageRefusedWorkbook, {workbook.workbook.filename().wstring()});
        size_t listed = 0;
        for (const RefusedCell& r : workbook.refused) {
            if (shown == maxLines) break;
            const std::wstring why = RefusalText(r);
            text += L"\n";
            if (r.column.empty())
                text += FormatText(kMessageRefusedRow,
                                   {std::wstring(r.sheet.begin(), r.sheet.end()),
                                    std::to_wstring(r.row + 1), r.id, why});
            else
                text += FormatText(kMessageRefusedCell,
                                   {std::wstring(r.sheet.begin(), r.sheet.end()), r.id, r.caption,
                                    r.text, why});
            ++shown;
            ++listed;
        }
        if (listed < workbook.refused.size())
            text += L"\n" + FormatText(kMessageRefusedMore,
                                       {std::to_wstring(workbook.refused.size() - listed)});
    }
    return text;
}

}  // namespace kestrel::document
