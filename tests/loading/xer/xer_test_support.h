#pragma once
// What the tests of XER loading share: the calendar text of small inline files, documents loaded
// from text or from a fixture, and dates as seconds.
//
//   auto doc = LoadXer("ERMHDR\t19.12\n%T\tCALENDAR\n%F\tclndr_id\tclndr_data\n%R\t1\t" +
//                      kFiveDayCalendarData + "\n%E\n");
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "loading/xer/xer_document.h"
#include "test_files.h"
#include "values/s_date.h"

namespace kestrel::document {

/// The clndr_data of a calendar working Monday to Friday, 08:00-16:00.
inline const std::string kFiveDayCalendarData =
    "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
    "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
    "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";

/// A document loaded from XER text, failing the test when the text does not load. Baseline
/// documents are loaded without setting the number formats.
inline std::unique_ptr<Document_xer> LoadXer(std::string_view text, bool setsNumberFormats = true) {
    auto doc = std::make_unique<Document_xer>(setsNumberFormats);
    EXPECT_TRUE(doc->LoadFromText(text));
    return doc;
}

/// A fixture of tests/data loaded, failing the test when it does not load.
inline std::unique_ptr<Document_xer> LoadFixture(const char* name) {
    auto doc = std::make_unique<Document_xer>();
    EXPECT_TRUE(doc->LoadFromFile(test::Fixture(name))) << name;
    return doc;
}

/// Seconds since 1970 of a wall-clock date and time.
inline int64_t At(int y, int m, int d, int h = 0, int min = 0) {
    return s_date(y, m, d, h, min).seconds();
}

}  // namespace kestrel::document
