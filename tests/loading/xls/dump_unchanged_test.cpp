// Every field the views show, for every committed workbook export that loads, is what it was when
// the dumps were made: storage changes must leave the display alone.
#include <gtest/gtest.h>

#include "dump_compare.h"
#include "loading/xls/xls_document.h"

namespace kestrel::document {
namespace {

TEST(DumpUnchanged, EveryWorkbookFixtureShowsWhatItShowedBefore) {
    test::ExpectFixtureDumpsUnchanged<Document_xls>(
        {"schedule_export.xls", "minimal_export.xls", "far_dates_export.xls"});
}

}  // namespace
}  // namespace kestrel::document
