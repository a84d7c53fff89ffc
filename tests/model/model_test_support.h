#pragma once
// What the record tests share: a document the test fills itself, dates in March 2024, and the
// calendar text of a five-day week.
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/document.h"
#include "values/s_date.h"

namespace kestrel::document {

/// A document whose records each test appends; it reads no file and links nothing itself.
struct TestDocument : Document {
    bool LoadFromFile(const std::filesystem::path&) override { return false; }
    void LinkRecords() override {}
};

/// 2024-03-<day> at <hour>:00, marked with the suffix kind given.
inline s_date At(int day, int hour = 8, uint32_t kind = 0) {
    s_date d(2024, 3, day, hour, 0);
    d.set_suffix_kind(kind);
    return d;
}

/// The clndr_data of a calendar working Monday to Friday, 08:00-16:00.
inline const std::wstring kFiveDayCalendarData =
    L"(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    L"(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
    L"(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
    L"(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";

}  // namespace kestrel::document
