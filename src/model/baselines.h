#pragma once
// Baseline slots 1 to 4 of an open document: the values of a second schedule (the baseline) copied
// onto the activities, WBS nodes and projects that it shares with the open one.
//
//   ApplyBaseline(document, *baseline.document, 1);   // replaces what slot 1 held
//   ClearBaseline(document, 1);
#include <cstdint>

namespace kestrel::document {

class Document;

/// Copies the baseline's values into one slot (1 to 4) of every matching record and empties the
/// slot of every other record, so that the slot holds this baseline only.
void ApplyBaseline(Document& document, const Document& baseline, int slot);
/// Empties one slot (1 to 4) of every record.
void ClearBaseline(Document& document, int slot);
/// Counts the slot changes of every document so far: what was read from baseline values before
/// the count moved may be out of date.
uint64_t BaselineRevision() noexcept;

}  // namespace kestrel::document
