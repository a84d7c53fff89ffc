// Every field the views show, for every committed XER file, is what it was when the dumps were
// made: storage changes must leave the display alone.
#include <gtest/gtest.h>

#include "dump_compare.h"
#include "loading/xer/xer_document.h"

namespace kestrel::document {
namespace {

TEST(DumpUnchanged, EveryXerFixtureShowsWhatItShowedBefore) {
    test::ExpectFixtureDumpsUnchanged<Document_xer>({"two_projects_v23.12.xer",
                                                     "cyrillic_cp1251_v20.12.xer",
                                                     "short_rows_v8.2.xer", "generated_300.xer"});
}

}  // namespace
}  // namespace kestrel::document
