#pragma once
// The root of every field value: records hand out s_val pointers, views render and compare them.
#include <cstdint>
#include <memory>
#include <string>

namespace kestrel {

struct AppSettings;

/// Base of the value family. A plain s_val is only ever the shared missing value.
class s_val {
public:
    s_val() = default;
    s_val(const s_val&) = default;
    s_val& operator=(const s_val&) = default;
    virtual ~s_val() = default;

    virtual int32_t as_long() const { return 0; }
    virtual double as_double() const { return 0.0; }
    virtual int64_t as_int64() const { return 0; }
    virtual bool as_bool() const { return false; }
    /// Display text under the current settings and label language.
    virtual std::wstring to_string() const { return {}; }
    /// Display text under the given settings instead of the working ones; the label language
    /// and the number symbols are still those in force.
    virtual std::wstring to_string_under(const AppSettings&) const { return to_string(); }
    /// A new value owned by the caller; the missing value clones to itself (never delete it).
    virtual s_val* clone() const;
    virtual bool less(const s_val&) const { return false; }
    virtual bool less_equal(const s_val&) const { return false; }
    virtual bool greater(const s_val&) const { return false; }
    virtual bool greater_equal(const s_val&) const { return false; }
    virtual bool equals(const s_val&) const { return false; }
    virtual bool not_equals(const s_val&) const { return false; }
    virtual bool contains(const s_val&) const { return false; }
    virtual bool equals_no_case(const s_val&) const { return false; }
    virtual bool ends_with(const s_val&) const { return false; }
    virtual bool starts_with(const s_val&) const { return false; }
    virtual bool is_duration() const { return false; }
    virtual bool is_date() const { return false; }
    virtual bool is_string() const { return false; }
    virtual bool is_unit() const { return false; }

    /// The one process-wide missing value; recognise it by address.
    static s_val& null_value();

    bool is_null() const noexcept { return m_null != 0; }
    void set_null(bool on) noexcept { m_null = on ? 1 : 0; }

protected:
    uint8_t m_null = 0;
};

/// True for the shared missing value (by address, as callers must test it).
inline bool IsMissing(const s_val& v) noexcept { return &v == &s_val::null_value(); }

/// Deletes a clone unless it is the shared missing value.
struct ValueDeleter {
    void operator()(s_val* v) const noexcept {
        if (v && !IsMissing(*v)) delete v;
    }
};
using ValuePtr = std::unique_ptr<s_val, ValueDeleter>;

/// Owns a clone of v (the missing value stays shared).
inline ValuePtr CloneValue(const s_val& v) { return ValuePtr(v.clone()); }

}  // namespace kestrel
