#pragma once
// Field-id dispatch of a record type: a dense table from field id to member accessor, built once
// per process from the catalogue's keys, so that GetValue is one bounds test and one indirect call.
//
//   static const FieldDispatch<TaskRecord> kDispatch(FieldTable::Activity, {
//       KESTREL_FIELD(TaskRecord, task_code), KESTREL_FIELD(TaskRecord, task_name), ...});
//   s_val* v = kDispatch.Get(record, fieldId);   // null when the id answers nothing
//
// The table runs from the first id of the record's catalogue table up to the built-in id limit,
// so a field added to the catalogue is reached by its key alone.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "values/s_val.h"

namespace kestrel::document {

template <class R>
using FieldGetter = s_val* (*)(R&);

/// A member answered for the catalogue field of the same key.
template <class R>
struct KeyedField {
    std::wstring_view key;
    FieldGetter<R> get;
};

/// A member answered for a fixed field id: a field of another table, or one without a key.
template <class R>
struct IdField {
    uint32_t id;
    FieldGetter<R> get;
};

#define KESTREL_FIELD(R, member)                                         \
    ::kestrel::document::KeyedField<R> {                                 \
        L## #member, [](R& r) -> ::kestrel::s_val* { return &r.member; } \
    }

/// A SharedText member, answered by the value it reads.
#define KESTREL_SHARED_TEXT(R, member)                                           \
    ::kestrel::document::KeyedField<R> {                                         \
        L## #member, [](R& r) -> ::kestrel::s_val* { return &r.member.Value(); } \
    }

template <class R>
class FieldDispatch {
public:
    /// Keys are matched against the built-in entries of `table`; id fields are applied
    /// afterwards and win.
    FieldDispatch(FieldTable table, std::initializer_list<KeyedField<R>> byKey,
                  std::initializer_list<IdField<R>> byId = {}) {
        FieldCatalog catalog;
        const auto fields = catalog.Fields(table);
        m_first = kBuiltInIdLimit;
        for (const FieldDef& def : fields) m_first = std::min(m_first, def.FieldId());
        m_getters.assign(m_first < kBuiltInIdLimit ? kBuiltInIdLimit - m_first : 0, nullptr);
        for (const FieldDef& def : fields) {
            const uint32_t id = def.FieldId();
            if (id >= kBuiltInIdLimit) continue;
            for (const KeyedField<R>& f : byKey) {
                if (f.key == def.KeyView()) {
                    m_getters[id - m_first] = f.get;
                    break;
                }
            }
        }
        for (const IdField<R>& f : byId) Set(f.id, f.get);
    }

    /// Adds or replaces the accessor of one id (an id past the table's end grows it; one before
    /// its first built-in id is ignored).
    void Set(uint32_t id, FieldGetter<R> get) {
        if (id < m_first) return;
        if (id - m_first >= m_getters.size()) m_getters.resize(id - m_first + 1, nullptr);
        m_getters[id - m_first] = get;
    }

    /// The member of this id, or null when the record type answers nothing for it.
    s_val* Get(R& record, int64_t fieldId) const {
        if (fieldId < int64_t(m_first)) return nullptr;
        const uint64_t index = uint64_t(fieldId - int64_t(m_first));
        if (index >= m_getters.size() || !m_getters[index]) return nullptr;
        return m_getters[index](record);
    }

private:
    uint32_t m_first = 0;
    std::vector<FieldGetter<R>> m_getters;
};

/// The record's value, or the shared missing value when there is none.
inline s_val* OrMissing(s_val* value) { return value ? value : &s_val::null_value(); }

}  // namespace kestrel::document
