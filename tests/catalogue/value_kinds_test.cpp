/*
 * Checks the traits table that tells how values of each kind are shaped, made from codes and read
 * from words. The first test goes from the catalogue's fields to their rows, the second from the
 * rows' codes to values, words and back.
 */
#include "catalogue/value_kinds.h"

#include <gtest/gtest.h>

#include "catalogue/field_catalog.h"
#include "catalogue/field_kinds.h"
#include "values/label_table.h"
#include "values/s_codes.h"

namespace kestrel::document {
namespace {

TEST(ValueKinds, EveryFieldsKindHasItsRow) {
    const FieldCatalog catalog;
    for (FieldTable table : {FieldTable::Activity, FieldTable::Project, FieldTable::Wbs,
                             FieldTable::Resource, FieldTable::Predecessor, FieldTable::Successor,
                             FieldTable::Assignment, FieldTable::Usage}) {
        for (const FieldDef& entry : catalog.Fields(table)) {
            SCOPED_TRACE(entry.FieldId());
            const ValueKindTraits& traits = TraitsOfKind(entry.ValueKind());
            // A row has to carry the number it is looked up by, so a row out of place shows here.
            EXPECT_EQ(traits.kind, entry.ValueKind());
            EXPECT_NE(traits.shape, ValueShape::None);
        }
    }
    // Numbers without a kind, however large, still answer a usable row, with shape None.
    for (uint32_t unused : {14u, 17u, 20u, 21u, 22u, 27u, 4000000000u})
        EXPECT_EQ(TraitsOfKind(unused).shape, ValueShape::None) << unused;
}

TEST(ValueKinds, CodesMakeTheirValuesAndLayoutWordsReadBack) {
    LabelTable::Instance().SetUpLanguage(L"ENU");  // the words shown are label texts
    for (uint32_t kind = 0; kind <= kIndicatorKind; ++kind) {
        const ValueKindTraits& traits = TraitsOfKind(kind);
        SCOPED_TRACE(kind);
        // Only kinds of shape Code may list codes.
        if (traits.shape != ValueShape::Code) {
            EXPECT_TRUE(traits.codes.empty());
            continue;
        }
        ASSERT_NE(traits.fromCode, nullptr);
        for (int32_t code : traits.codes) {
            const ValuePtr value = traits.fromCode(code);
            EXPECT_FALSE(value->to_string().empty()) << code;  // a listed code has its word
            // Reading words is optional for a kind; where present, code to value to word to value
            // must end at an equal value.
            if (traits.fromWord) {
                const ValuePtr again = traits.fromWord(value->to_string());
                EXPECT_TRUE(again->equals(*value)) << code;
            }
        }
    }
    // What a layout file writes for a status, and a word that names none.
    const ValueKindTraits& status = TraitsOfKind(kActivityStatusKind);
    // The same reader takes the label text above and the layout's TK_ words. An unknown word gives
    // a value holding 0, not a null pointer.
    EXPECT_EQ(static_cast<const s_activity_status&>(*status.fromWord(L"TK_Active")).value(),
              s_activity_status::kInProgress);
    EXPECT_EQ(static_cast<const s_activity_status&>(*status.fromWord(L"TK_Nothing")).value(), 0);
    LabelTable::Instance().ResetForTests();
}

}  // namespace
}  // namespace kestrel::document
