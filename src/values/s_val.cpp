#include "values/s_val.h"

namespace kestrel {

s_val* s_val::clone() const { return &null_value(); }

s_val& s_val::null_value() {
    // Function-local static: built once even under concurrent first calls, destroyed at exit.
    static s_val missing = [] {
        s_val v;
        v.m_null = 1;
        return v;
    }();
    return missing;
}

}  // namespace kestrel
