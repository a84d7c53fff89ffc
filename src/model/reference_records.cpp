/*
 * Answers value lookups for the small link and value tables, and cuts feedback text into entries.
 * A relationship field id is reduced to a side and a place within that side; lag and type come
 * from the record's own cells, the other places are forwarded to the activity at that end. Cells
 * turn into value objects through CompactColumnValue, which is given the document's column store,
 * its list and the record's index. SplitFeedbackText cuts the stored text at runs of separators,
 * and ParseFeedbackEntry takes each piece apart.
 */
#include "model/reference_records.h"

#include <string>
#include <string_view>

#include "catalogue/field_ids.h"
#include "model/column_store.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/task_record.h"

namespace kestrel::document {
namespace {

// Activity field answering each relationship field, by its place in its side (RelationshipPlace);
// 0 marks the relationship's own members and the ids nothing answers.
constexpr int16_t kActivityFieldBySide[kRelationshipFieldsPerSide] = {
    kActivityEarlyFinishField,
    kActivityEarlyStartField,
    kActivityFinishField,
    kActivityLateFinishField,
    kActivityLateStartField,
    kActivityStartField,
    kActivityFreeFloatField,
    0,  // lag (own)
    kActivityRemainingDurationField,
    kActivityTotalFloatField,
    kActivityIdField,
    kActivityNameField,
    kActivityStatusField,
    0,
    0,
    kActivityPrimaryResourceField,
    kActivityProjectIdField,
    0,  // relationship type (own)
    kActivityWbsField,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    kActivityDurationPercentCompleteField,
};
// Both places are computed from predecessor ids but serve the successor side too: GetValue
// compares the place within a side, not the id.
constexpr int kLagOffset = RelationshipPlace(kPredecessorLagField);
constexpr int kTypeOffset = RelationshipPlace(kPredecessorTypeField);

constexpr wchar_t kSeparatorChar = 0x7F;

// The stored text was undoubled once when read; taking pieces of it must not undouble again.
s_string Verbatim(std::wstring_view piece) {
    s_string out;
    // The copy supplies the terminating NUL that a view into the middle of a text lacks. A NUL
    // inside the piece would end it early.
    out.append(std::wstring(piece).c_str());
    return out;
}

// One entry: "author @ date: text" or "name @ date: [author]: text".
bool ParseFeedbackEntry(std::wstring_view entry, FeedbackEntry& out) {
    // The first "@" and the first ": " set the cuts. In "Ann @ 5-Jan: done" they are at 4 and 11,
    // so the author is the first 3 characters, the date the 5 from position 6, and the text starts
    // at 13.
    const size_t at = entry.find(L'@');
    const size_t colon = entry.find(L": ");
    if (at == std::wstring_view::npos || colon == std::wstring_view::npos) return false;
    // The author is followed by one blank before "@".
    out.author = Verbatim(entry.substr(0, at == 0 ? 0 : at - 1));
    const size_t dateStart = at + 2;
    // When ": " comes before "@", dateStart lies past colon and the subtraction would wrap to a
    // huge length, so the date is left empty instead.
    out.date_text = Verbatim(dateStart < colon ? entry.substr(dateStart, colon - dateStart)
                                               : std::wstring_view());
    const size_t open = entry.find(L": [");
    const size_t close = entry.find(L"]:");
    if (open != std::wstring_view::npos && close != std::wstring_view::npos) {
        // Skips the three characters of ": [". In "Ann @ 5-Jan: [Bob]: ok" the tag runs from 14 up
        // to the "]" at 17, and "Bob" replaces "Ann" as author.
        const size_t tagStart = open + 3;
        out.author = Verbatim(tagStart < close ? entry.substr(tagStart, close - tagStart)
                                               : std::wstring_view());
        out.text = Verbatim(entry.substr(close + 2));
    } else {
        out.text = Verbatim(entry.substr(colon + 2));
    }
    // The outcome of the conversion is not tested: an entry is accepted whatever its date text
    // holds, and date_text keeps the written form.
    out.date = s_date(std::wstring_view(out.date_text.text()), 2);
    return true;
}

}  // namespace

s_val* RelationshipRecord::GetValue(int fieldId) {
    const int sideOffset = RelationshipPlace(fieldId);
    // Must come before the table lookup below, which a negative place would index out of bounds.
    if (sideOffset < 0) return &s_val::null_value();
    const bool successorSide = IsSuccessorField(fieldId);
    // Answered before the table is consulted, since its 0 at these two places would give the null
    // value.
    if (sideOffset == kLagOffset || sideOffset == kTypeOffset) {
        // The columns live in the document of either end; a link with neither is read alone.
        const TaskRecord* end = successor ? successor : predecessor;
        Document* doc = end ? end->document : nullptr;
        ColumnStore* store = doc ? &doc->Columns() : nullptr;
        const auto* list = doc ? &doc->relationships : nullptr;
        using R = RelationshipRecord;
        if (sideOffset == kLagOffset)
            return CompactColumnValue<R, DurCell, &R::lag_hr_cnt>(*this, store, list, index);
        return CompactColumnValue<R, CodeCell<s_relationship_type>, &R::pred_type>(*this, store,
                                                                                  list, index);
    }
    const int activityField = kActivityFieldBySide[sideOffset];
    TaskRecord* task = successorSide ? successor : predecessor;
    if (activityField == 0 || !task) return &s_val::null_value();
    // An activity may have no answer for the field; OrMissing keeps the promise that callers never
    // get a null pointer.
    return OrMissing(task->GetValue(activityField));
}

// Only the text is a full value object inside the record; the other members are cells. For those,
// `index` must already be the record's position in `list`, so the document's indexes have to be
// built first.
s_val* UdfValueRecord::GetValue(Shown member, ColumnStore* store,
                                const std::vector<RecordPtr<UdfValueRecord>>* list) {
    using U = UdfValueRecord;
    switch (member) {
        case Shown::Date:
            return CompactColumnValue<U, DateCell, &U::udf_date>(*this, store, list, index);
        case Shown::Text: return &udf_text;
        case Shown::Number:
            return CompactColumnValue<U, NumberCell<s_double>, &U::udf_number>(*this, store, list,
                                                                               index);
        case Shown::Decimal:
            return CompactColumnValue<U, NumberCell<s_double>, &U::udf_decimal>(*this, store, list,
                                                                                index);
        case Shown::Cost:
            return CompactColumnValue<U, NumberCell<s_cost>, &U::udf_cost>(*this, store, list,
                                                                           index);
        case Shown::Integer:
            return CompactColumnValue<U, IntCell, &U::udf_integer>(*this, store, list, index);
        case Shown::Indicator:
            return CompactColumnValue<U, CodeCell<s_custom_indicator>, &U::udf_indicator>(
                *this, store, list, index);
    }
    // The switch has no default, so a compiler can warn when a new Shown value lacks a case; this
    // line serves values outside the enum.
    return &s_val::null_value();
}

s_unit* ResourceRateRecord::Price(int number) noexcept {
    switch (number) {
        case 1: return &cost_per_qty;
        case 2: return &cost_per_qty2;
        case 3: return &cost_per_qty3;
        case 4: return &cost_per_qty4;
        case 5: return &cost_per_qty5;
        // ResourceRecord dereferences the result without a test, so its calls must stay within 1
        // to 5.
        default: return nullptr;
    }
}

s_double ResourceCurveRecord::ValueAt(uint32_t index) const {
    if (index < kPointCount) return pct_usage[index];
    return s_double(0.0);
}

void SplitFeedbackText(FeedbackRecord& record) {
    // Resources keep pointers to these entries after DeriveAfterXerLoad; splitting again leaves
    // those pointers dangling until they are collected anew.
    record.entries.clear();
    const std::wstring& text = record.task_fdbk.text();
    const size_t first = text.find(kSeparatorChar);
    if (first == std::wstring::npos) return;
    const size_t last = text.rfind(kSeparatorChar);
    // Only what lies between the first and the last separator is read. The + 1 keeps the last
    // separator in, so that a closing run of four is found whole.
    std::wstring_view rest(text.data() + first, last - first + 1);
    const std::wstring_view separator(L"\x7F\x7F\x7F\x7F", 4);
    while (!rest.empty()) {
        const size_t cut = rest.find(separator);
        const std::wstring_view entry = rest.substr(0, cut);
        // Each pass removes an entry with its separator, or everything when no separator is left,
        // so the loop ends. A text that opens with a run gives an empty first entry, skipped
        // below.
        rest.remove_prefix(cut == std::wstring_view::npos ? rest.size() : cut + separator.size());
        if (entry.empty()) continue;
        FeedbackEntry parsed;
        parsed.feedback = &record;
        if (ParseFeedbackEntry(entry, parsed)) record.entries.push_back(std::move(parsed));
    }
}

s_string FeedbackCleanText(const FeedbackRecord& record) {
    s_string clean(record.task_fdbk);
    // Characters are replaced one by one, so a run of four becomes four blanks. The work is done
    // on a copy because SplitFeedbackText needs the separators in the record.
    clean.replace_all(std::wstring_view(&kSeparatorChar, 1), L" ");
    return clean;
}

// Closing a document skips the destructors of these records when OwnsNothing() holds, so a member
// that can own memory and is not tested there would leak. The sizes change with every member:
// test a new one in OwnsNothing() if it can own memory, then write the new size here.
#if defined(__x86_64__)
static_assert(sizeof(ActivityStepRecord) == 112, "a member was added: does OwnsNothing() test it?");
static_assert(sizeof(UdfValueRecord) == 104, "a member was added: does OwnsNothing() test it?");
static_assert(sizeof(MemoRecord) == 80, "a member was added: does OwnsNothing() test it?");
static_assert(sizeof(TaskNoteRecord) == 40, "a member was added: does OwnsNothing() test it?");
#endif

}  // namespace kestrel::document
