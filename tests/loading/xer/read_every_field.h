#pragma once
// Reads every field of a loaded document the way the views do, so that damaged input reaches the
// links, the lazy roll-ups and the rendering of every record kind. Shared by the test suite's
// replays and the fuzz target.
//
//   if (doc.LoadFromText(bytes)) ReadEveryField(doc);
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "catalogue/field_catalog.h"
#include "model/document.h"

namespace kestrel::document {

/// Renders the value of every catalogue field id of each record's own tables, and of a few ids of
/// no table and every run-time column of any table on every record; returns how many were read.
inline size_t ReadEveryField(Document& doc) {
    std::vector<int> extra = {-1, 0, 5, 800, 100000, 499999, 500000, 600000, 700000, INT32_MAX};
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        for (const FieldDef& f : doc.fields->Fields(FieldTable(t)))
            if (f.FieldId() >= 100000) extra.push_back(int(f.FieldId()));
    }
    size_t read = 0;
    const auto readAll = [&](auto& records, auto answer, std::initializer_list<FieldTable> tables) {
        for (auto& r : records) {
            for (FieldTable t : tables) {
                for (const FieldDef& f : doc.fields->Fields(t)) {
                    answer(*r, int(f.FieldId()))->to_string();
                    ++read;
                }
            }
            for (int id : extra) {
                answer(*r, id)->to_string();
                ++read;
            }
        }
    };
    const auto column = [](auto& r, int id) { return r.GetColumnValue(id); };
    readAll(doc.activities, column, {FieldTable::Activity});
    readAll(doc.wbs, column, {FieldTable::Wbs});
    readAll(doc.projects, column, {FieldTable::Project});
    readAll(doc.resources, column, {FieldTable::Resource});
    readAll(doc.assignments, column, {FieldTable::Assignment, FieldTable::Usage});
    readAll(doc.relationships, [](RelationshipRecord& r, int id) { return r.GetValue(id); },
            {FieldTable::Predecessor, FieldTable::Successor});
    return read;
}

}  // namespace kestrel::document
