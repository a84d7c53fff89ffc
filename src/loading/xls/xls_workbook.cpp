#include "loading/xls/xls_workbook.h"

#include <freexl.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "loading/xer/in_memory_file.h"
#include "loading/xls/detail/xls_in_process.h"
#include "values/day_arith.h"
#include "values/s_date.h"

namespace kestrel::document {
namespace {

struct XlsCloser {
    void operator()(const void* handle) const noexcept { freexl_close(handle); }
};
using XlsHandle = std::unique_ptr<const void, XlsCloser>;

/// Up to `count` bytes from `offset` on; fewer when the file is shorter, unreadable or not a
/// regular file.
size_t ReadBytesAt(const std::filesystem::path& file, off_t offset, unsigned char* out,
                   size_t count) {
    const int fd = OpenRegularFile(file);
    if (fd < 0) return 0;
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out + got, count - got, offset + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    return got;
}

/// Reads "a<sep>b<sep>c" of whole numbers from FreeXL's fixed date and time texts.
bool ReadFields(std::string_view text, char separator, int (&fields)[3]) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, fields[i]);
        if (ec != std::errc() || next == p) return false;
        p = next;
        if (i < 2) {
            if (p == end || *p != separator) return false;
            ++p;
        }
    }
    return p == end;
}

void AppendNumber(std::string& out, long long value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) out.append(buffer, end);
}

/// "h:mm:ss AM": the 12-hour form the workbook date reader understands (a bare "16:00:00"
/// would be read back as four in the morning).
void AppendTime(std::string& out, int hour, int minute, int second) {
    AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12);
    char rest[16];
    std::snprintf(rest, sizeof rest, ":%02d:%02d %s", minute % 100, second % 100,
                  hour < 12 ? "AM" : "PM");
    out += rest;
}

/// FreeXL turns a cell's day number into its text counting every fourth year as a leap year,
/// 2100, 2200 and 2300 included: from 1 March 2100 on its dates run early by a day for each leap
/// day it invents. Counted back in that calendar to days after 1 March 2000, where the two
/// calendars agree, they give the true date.
void UndoFreeXlLeapRule(int (&date)[3]) {
    const int64_t year = date[0], month = date[1], day = date[2];
    if (year < 2100 || month < 1 || month > 12 || day < 1 || day > 31) return;
    const auto everyFourthYear = [](int64_t y, int64_t m, int64_t d) {
        y -= m <= 2 ? 1 : 0;
        return y * 365 + FloorDiv(y, 4) + (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    };
    const int64_t days = everyFourthYear(year, month, day) - everyFourthYear(2000, 3, 1);
    const DateFields f = BreakDownUtc((DaysFromCivil(2000, 3, 1) + days) * kSecondsPerDay);
    date[0] = int(f.year);
    date[1] = f.month;
    date[2] = f.day;
}

/// FreeXL's "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS" as "3/5/2024 2:30:00 PM", in the
/// true calendar; text of another shape is kept as it is.
void AppendDateText(std::string& out, XlsCellKind kind, std::string_view text) {
    int date[3] = {0, 0, 0};
    int time[3] = {0, 0, 0};
    bool ok = false;
    if (kind == XlsCellKind::Time) {
        ok = ReadFields(text, ':', time);
    } else if (kind == XlsCellKind::Date) {
        ok = ReadFields(text, '-', date);
    } else if (text.size() > 11 && text[10] == ' ') {
        ok = ReadFields(text.substr(0, 10), '-', date) && ReadFields(text.substr(11), ':', time);
    }
    if (!ok || time[0] < 0 || time[0] > 23) {
        out += text;
        return;
    }
    if (kind != XlsCellKind::Time) {
        UndoFreeXlLeapRule(date);
        AppendNumber(out, date[1]);
        out += '/';
        AppendNumber(out, date[2]);
        out += '/';
        AppendNumber(out, date[0]);
        out += ' ';
    }
    AppendTime(out, time[0], time[1], time[2]);
}

/// Renders one FreeXL cell; false for an empty one.
bool RenderCell(const FreeXL_CellValue& value, std::string& out, XlsCellKind& kind) {
    char buffer[40];
    switch (value.type) {
        case FREEXL_CELL_INT:
            kind = XlsCellKind::Number;
            AppendNumber(out, value.value.int_value);
            return true;
        case FREEXL_CELL_DOUBLE: {
            kind = XlsCellKind::Number;
            // Shortest text that reads back as the same double.
            auto [end, ec] =
                std::to_chars(buffer, buffer + sizeof buffer, value.value.double_value);
            if (ec == std::errc()) out.append(buffer, end);
            return true;
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            kind = XlsCellKind::Text;
            if (value.value.text_value) out += value.value.text_value;
            return true;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            kind = value.type == FREEXL_CELL_DATE       ? XlsCellKind::Date
                   : value.type == FREEXL_CELL_DATETIME ? XlsCellKind::DateTime
                                                        : XlsCellKind::Time;
            if (value.value.text_value) AppendDateText(out, kind, value.value.text_value);
            return true;
        default: return false;
    }
}

}  // namespace

/// Builds a sheet from its cells, given by row and then column.
struct XlsSheetBuilder {
    static constexpr uint32_t kMaxRows = 1u << 20;
    static constexpr uint32_t kMaxColumns = 1u << 16;

    explicit XlsSheetBuilder(std::string name) { sheet.m_name = std::move(name); }

    /// False when the cell comes out of order or exceeds the limits.
    bool Add(uint32_t row, uint32_t column, std::string_view text, XlsCellKind kind) {
        if (row >= kMaxRows || column >= kMaxColumns || text.size() >= XlsSheet::kMaxCellSize)
            return false;
        if (!sheet.m_cells.empty() && (row < lastRow || (row == lastRow && column <= lastColumn)))
            return false;
        if (sheet.m_text.size() + text.size() > std::numeric_limits<uint32_t>::max()) return false;
        while (sheet.m_rowStart.size() <= row)
            sheet.m_rowStart.push_back(uint32_t(sheet.m_cells.size()));
        XlsSheet::Cell cell;
        cell.column = column;
        cell.offset = uint32_t(sheet.m_text.size());
        cell.size = uint32_t(text.size());
        cell.kind = uint32_t(kind);
        sheet.m_cells.push_back(cell);
        sheet.m_text += text;
        lastRow = row;
        lastColumn = column;
        sheet.m_columns = std::max(sheet.m_columns, column + 1);
        return true;
    }

    XlsSheet Finish() {
        if (sheet.m_cells.empty()) {
            sheet.m_rowStart.clear();
        } else {
            sheet.m_rows = lastRow + 1;
            sheet.m_rowStart.push_back(uint32_t(sheet.m_cells.size()));
        }
        return std::move(sheet);
    }

    XlsSheet sheet;
    uint32_t lastRow = 0;
    uint32_t lastColumn = 0;
};

namespace {

// What the child process sends: "KXLS", the result byte, then for each sheet its name, its text
// and its cells (row, column, text size, kind), and "DONE" once everything is written.
constexpr std::string_view kHead = "KXLS";
constexpr std::string_view kTail = "DONE";

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

bool GetU32(std::string_view& in, uint32_t& value) {
    if (in.size() < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(in[size_t(i)])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool GetBytes(std::string_view& in, uint32_t size, std::string_view& bytes) {
    if (in.size() < size) return false;
    bytes = in.substr(0, size);
    in.remove_prefix(size);
    return true;
}

/// Child side: the whole workbook through FreeXL, cell by cell, into the message above.
void ReadWithFreeXl(const char* path, std::string& out) {
    out = kHead;
    const void* raw = nullptr;
    const int rc = freexl_open(path, &raw);
    XlsHandle handle(raw);  // closed on every path, also after a failed open
    unsigned int info = 0;
    unsigned int sheetCount = 0;
    if (rc != FREEXL_OK || !raw ||
        freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        out += char(XlsOpenResult::Unreadable);
    } else if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
               info == FREEXL_BIFF_OBFUSCATED) {
        out += char(XlsOpenResult::Encrypted);
    } else {
        out += char(XlsOpenResult::Opened);
        sheetCount = std::min<unsigned int>(sheetCount, std::numeric_limits<unsigned short>::max());
        PutU32(out, sheetCount);
        std::string text;
        std::string cells;
        for (unsigned int s = 0; s < sheetCount; ++s) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(raw, (unsigned short)s, &name) != FREEXL_OK || !name)
                name = "";
            const std::string_view nameView(name);
            PutU32(out, uint32_t(nameView.size()));
            out += nameView;
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (freexl_select_active_worksheet(raw, (unsigned short)s) != FREEXL_OK ||
                freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
                rows = 0;
                columns = 0;
            }
            const XlsSheetSpan span = SheetSpanToRead(rows, columns);
            text.clear();
            cells.clear();
            uint32_t count = 0;
            for (uint32_t r = 0; r < span.rows; ++r) {
                for (uint32_t c = 0; c < span.columns; ++c) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK) continue;
                    const size_t start = text.size();
                    XlsCellKind kind = XlsCellKind::Empty;
                    if (!RenderCell(value, text, kind)) continue;
                    PutU32(cells, r);
                    PutU32(cells, c);
                    PutU32(cells, uint32_t(text.size() - start));
                    cells += char(kind);
                    ++count;
                }
            }
            PutU32(out, uint32_t(text.size()));
            out += text;
            PutU32(out, count);
            out += cells;
        }
    }
    out += kTail;
}

/// Parent side: the sheets of a complete message; Unreadable when it is cut or inconsistent.
XlsOpenResult DecodeMessage(std::string_view in, std::vector<XlsSheet>& sheets) {
    if (in.size() < kHead.size() + 1 + kTail.size() || in.substr(0, kHead.size()) != kHead ||
        in.substr(in.size() - kTail.size()) != kTail)
        return XlsOpenResult::Unreadable;
    in.remove_prefix(kHead.size());
    in.remove_suffix(kTail.size());
    const auto result = XlsOpenResult(static_cast<unsigned char>(in[0]));
    in.remove_prefix(1);
    if (result != XlsOpenResult::Opened)
        return result == XlsOpenResult::Encrypted ? result : XlsOpenResult::Unreadable;
    uint32_t sheetCount = 0;
    if (!GetU32(in, sheetCount)) return XlsOpenResult::Unreadable;
    for (uint32_t s = 0; s < sheetCount; ++s) {
        uint32_t size = 0, count = 0;
        std::string_view name, text;
        if (!GetU32(in, size) || !GetBytes(in, size, name) || !GetU32(in, size) ||
            !GetBytes(in, size, text) || !GetU32(in, count) || count > in.size() / 13)
            return XlsOpenResult::Unreadable;
        XlsSheetBuilder builder{std::string(name)};
        size_t offset = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t row = 0, column = 0, cellSize = 0;
            GetU32(in, row);
            GetU32(in, column);
            GetU32(in, cellSize);
            const auto kind = static_cast<unsigned char>(in[0]);
            in.remove_prefix(1);
            if (cellSize > text.size() - offset || kind > uint8_t(XlsCellKind::Time) ||
                !builder.Add(row, column, text.substr(offset, cellSize), XlsCellKind(kind)))
                return XlsOpenResult::Unreadable;
            offset += cellSize;
        }
        if (offset != text.size()) return XlsOpenResult::Unreadable;
        sheets.push_back(builder.Finish());
    }
    return in.empty() ? XlsOpenResult::Opened : XlsOpenResult::Unreadable;
}

// Caps the child's address space. Not under the sanitizers, which reserve far more address space
// than any cap allows for their shadow memory.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The size of this process's address space, from /proc; 0 when it cannot be told.
uint64_t CurrentAddressSpace() noexcept {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    uint64_t pages = 0;
    std::from_chars(text, text + n, pages);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages * uint64_t(pageSize > 0 ? pageSize : 4096);
}

void LimitChildMemory(uint64_t fileBytes) noexcept {
    const uint64_t current = CurrentAddressSpace();
    if (current == 0) return;
    const uint64_t limit = XlsChildAddressSpace(fileBytes, current);
    const rlimit cap{rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_AS, &cap);
}
#else
void LimitChildMemory(uint64_t) noexcept {}
#endif

// The reading child is a fresh program: the small reader where it can be found, else this same
// program started anew. A bare fork would copy a process with threads (the loading thread, the
// toolkit's, the sanitizers'): a lock another thread held at the fork stays held in the child,
// whose first allocation then waits until the deadline.
constexpr char kChildVariable[] = "KESTREL_XLS_CHILD_READ";
constexpr char kReaderName[] = "kestrel-xls-reader";

bool WriteAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

[[maybe_unused]] const bool g_readingChild = ReadWorkbookForParent();

/// The program to start as the reading child.
std::string ReaderProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / kReaderName;
        if (::access(beside.c_str(), X_OK) == 0) return beside.string();
    }
#ifdef KESTREL_XLS_READER_BUILT
    if (::access(KESTREL_XLS_READER_BUILT, X_OK) == 0) return KESTREL_XLS_READER_BUILT;
#endif
    return "/proc/self/exe";
}

/// Runs ReadWithFreeXl in a child process and collects its message. A child that cannot start,
/// crashes, fails or outlives the deadline gives an empty message.
std::string ReadInChildProcess(const std::filesystem::path& file) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    // Generous: a sound workbook of tens of megabytes reads in a few seconds.
    const auto limit =
        std::chrono::seconds(30) + std::chrono::seconds(error ? 0 : 4 * (size >> 20));
    const auto deadline = std::chrono::steady_clock::now() + limit;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    // The child's environment: ours, with the file to read.
    std::vector<std::string> variables;
    // In two steps: g++ 12 takes `std::string(...) + "="` here for a copy past the string's end.
    std::string assignment = kChildVariable;
    assignment += '=';
    for (char** v = environ; v && *v; ++v) {
        if (!std::string_view(*v).starts_with(assignment)) variables.emplace_back(*v);
    }
    variables.push_back(assignment + file.string());
    std::vector<char*> environment;
    for (std::string& v : variables) environment.push_back(v.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // What the library prints as it fails on a damaged file is no message for the user.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = ReaderProgram();
    char* arguments[] = {program.data(), nullptr};
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return {};
    }

    std::string message;
    char buffer[65536];
    bool complete = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fds[0], POLLIN, 0};
        const int ready = poll(&waiting, 1, int(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        message.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (!complete) kill(child, SIGKILL);
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Without a status (the process reaps its children itself) the message's own end marker
    // decides.
    const bool exitedCleanly = waited != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (!complete || !exitedCleanly) message.clear();
    return message;
}

}  // namespace

bool ReadWorkbookForParent() noexcept {
    const char* path = ::getenv(kChildVariable);
    if (!path) return false;
    int code = 1;
    try {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        LimitChildMemory(error ? 0 : uint64_t(size));
        std::string message;
        ReadWithFreeXl(path, message);
        code = WriteAll(STDOUT_FILENO, message) ? 0 : 1;
    } catch (...) {
    }
    _exit(code);  // no exit handlers and no stdio flushing
}

XlsSheetSpan SheetSpanToRead(uint32_t rows, uint32_t columns) noexcept {
    constexpr uint32_t kFormatRows = 65536, kFormatColumns = 256;
    if (rows == 0 || columns == 0) return {};
    return {std::min(rows, kFormatRows), std::min(columns, kFormatColumns)};
}

uint64_t XlsChildAddressSpace(uint64_t fileBytes, uint64_t currentBytes) noexcept {
    constexpr uint64_t kFloor = uint64_t(256) << 20;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const uint64_t room = fileBytes > kMax / 32 ? kMax : std::max(kFloor, fileBytes * 32);
    return room > kMax - currentBytes ? kMax : currentBytes + room;
}

const XlsSheet::Cell* XlsSheet::At(uint32_t row, uint32_t column) const noexcept {
    if (row >= m_rows || column >= m_columns || row + 1 >= m_rowStart.size()) return nullptr;
    const Cell* first = m_cells.data() + m_rowStart[row];
    const Cell* last = m_cells.data() + m_rowStart[row + 1];
    const Cell* cell = std::lower_bound(
        first, last, column, [](const Cell& c, uint32_t wanted) { return c.column < wanted; });
    return cell != last && cell->column == column ? cell : nullptr;
}

std::string_view XlsSheet::CellText(uint32_t row, uint32_t column) const noexcept {
    const Cell* cell = At(row, column);
    if (!cell) return {};
    return std::string_view(m_text).substr(cell->offset, cell->size);
}

XlsCellKind XlsSheet::CellKind(uint32_t row, uint32_t column) const noexcept {
    const Cell* cell = At(row, column);
    return cell ? XlsCellKind(cell->kind) : XlsCellKind::Empty;
}

int32_t XlsSheet::FindColumn(std::string_view name) const noexcept {
    for (uint32_t c = 0; c < m_columns; ++c) {
        if (CellText(0, c) == name) return int32_t(c);
    }
    return -1;
}

XlsOpenResult XlsWorkbook::Open(const std::filesystem::path& file) { return Read(file, false); }

XlsOpenResult XlsInProcessReader::Open(XlsWorkbook& book, const std::filesystem::path& file) {
    return book.Read(file, true);
}

XlsOpenResult XlsWorkbook::Read(const std::filesystem::path& file, bool inProcess) {
    if (m_opened) return XlsOpenResult::AlreadyOpen;
    if (!IsOleFile(file)) return XlsOpenResult::NotCompoundFile;
    if (IsEncryptedXls(file)) return XlsOpenResult::Encrypted;
    std::string message;
    if (!inProcess) {
        message = ReadInChildProcess(file);
    } else {
        try {
            ReadWithFreeXl(file.c_str(), message);
        } catch (...) {
            message.clear();  // as a child that failed: Unreadable
        }
    }
    std::vector<XlsSheet> sheets;
    const XlsOpenResult result = DecodeMessage(message, sheets);
    if (result != XlsOpenResult::Opened) return result;
    m_sheets = std::move(sheets);
    m_opened = true;
    return XlsOpenResult::Opened;
}

void XlsWorkbook::AddSheet(std::string name, const std::vector<std::vector<std::string>>& rows) {
    XlsSheetBuilder builder(std::move(name));
    for (uint32_t r = 0; r < rows.size(); ++r) {
        for (uint32_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].empty()) builder.Add(r, c, rows[r][c], XlsCellKind::Text);
        }
    }
    m_sheets.push_back(builder.Finish());
}

const XlsSheet* XlsWorkbook::FindSheet(std::string_view name) const noexcept {
    for (const XlsSheet& sheet : m_sheets) {
        if (sheet.Name() == name) return &sheet;
    }
    return nullptr;
}

bool IsOleFile(const std::filesystem::path& file) {
    unsigned char head[2] = {0, 0};
    return ReadBytesAt(file, 0, head, 2) == 2 && head[0] == 0xD0 && head[1] == 0xCF;
}

bool IsEncryptedXls(const std::filesystem::path& file) {
    // Behind a BIFF5 BOF (ends at 524) or a BIFF8 BOF (ends at 532) in the first sector; only the
    // low byte of the record type is compared.
    unsigned char bytes[9] = {};
    if (ReadBytesAt(file, 524, bytes, 9) != 9) return false;
    return bytes[0] == 0x2F || bytes[8] == 0x2F;
}

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out += wchar_t(lead);
            ++p;
            continue;
        }
        const size_t length = lead >= 0xF0   ? (lead <= 0xF4 ? 4 : 0)
                              : lead >= 0xE0 ? 3
                              : lead >= 0xC2 ? 2
                                             : 0;
        static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        uint32_t code = lead & (0x7F >> length);
        bool ok = length != 0 && size_t(end - p) >= length;
        for (size_t i = 1; ok && i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                ok = false;
            else
                code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (ok && (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
            ok = false;
        if (!ok) {
            out += wchar_t(0xFFFD);
            ++p;
            continue;
        }
        out += wchar_t(code);
        p += length;
    }
    return out;
}

}  // namespace kestrel::document
