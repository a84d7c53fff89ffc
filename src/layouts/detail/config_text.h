#pragma once
// How the plain configuration files (the per-view column and filter files, Settings.cfg) are cut
// into lines and TAB-separated fields, and how their whole numbers read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layouts/layout_reader.h"

namespace kestrel::view {

/// Calls f with each line, split at '\n', without its line feed.
template <class F>
void ForEachLine(std::string_view bytes, F f) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        f(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
}

/// Calls f(index, field) with each TAB-separated field of a line.
template <class F>
void ForEachField(std::string_view line, F f) {
    for (size_t index = 0;; ++index) {
        const size_t tab = line.find('\t');
        f(index, line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
}

/// The C library's long conversion of a field: leading white space, one sign, digits up to the
/// first other character, 0 without digits; clamped to the 32-bit range.
inline int32_t FieldInt(std::string_view field) { return ParseLayoutInt(WidenLayoutBytes(field)); }

}  // namespace kestrel::view
