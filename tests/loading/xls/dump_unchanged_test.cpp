// Every field the views show, for every committed workbook export that loads, is what it was when
// the dumps were made: storage changes must leave the display alone.
#include <gtest/gtest.h>

#include "dump_compare.h"
#include "loading/xls/xls_document.h"
#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

TEST(DumpUnchanged, EveryWorkbookFixtureShowsWhatItShowedBefore) {
    LabelTable::Instance().SetUpLanguage(L"ENU");  // as xer_dump, which made the dumps
    for (const char* name : {"schedule_export.xls", "minimal_export.xls", "far_dates_export.xls"}) {
        SCOPED_TRACE(name);
        ResetSettings();
        ResetNumberFormats();
        Document_xls doc;
        ASSERT_TRUE(doc.LoadFromFile(test::Fixture(name)));
        test::ExpectDumpUnchanged(doc, name);
    }
    ResetSettings();
    ResetNumberFormats();
    LabelTable::Instance().ResetForTests();
}

}  // namespace
}  // namespace kestrel::document
