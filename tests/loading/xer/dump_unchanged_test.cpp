// Every field the views show, for every committed XER file, is what it was when the dumps were
// made: storage changes must leave the display alone.
#include <gtest/gtest.h>

#include "dump_compare.h"
#include "loading/xer/xer_document.h"
#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

TEST(DumpUnchanged, EveryXerFixtureShowsWhatItShowedBefore) {
    LabelTable::Instance().SetUpLanguage(L"ENU");  // as xer_dump, which made the dumps
    for (const char* name : {"two_projects_v23.12.xer", "cyrillic_cp1251_v20.12.xer",
                             "short_rows_v8.2.xer", "generated_300.xer"}) {
        SCOPED_TRACE(name);
        ResetSettings();
        ResetNumberFormats();
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromFile(test::Fixture(name)));
        test::ExpectDumpUnchanged(doc, name);
    }
    ResetSettings();
    ResetNumberFormats();
    LabelTable::Instance().ResetForTests();
}

}  // namespace
}  // namespace kestrel::document
