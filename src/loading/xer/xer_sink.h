#pragma once
// What the XER reader hands on: header fields, one new record per "%R" row of a known table, and
// each value of that row with its column's field code. The XER document implements it; tests use
// small sinks of their own.
#include <cstdint>
#include <string_view>

namespace kestrel::document {

/// Stores one value of a row into the row's record: what OnValue does for one table.
using XerSetter = void (*)(void* record, int fieldCode, std::string_view bytes);

class XerSink {
public:
    virtual ~XerSink() = default;
    /// Header field at its position on the ERMHDR line (1 is "ERMHDR" itself, 2 the version...).
    virtual void OnHeaderField(int position, std::string_view bytes) = 0;
    /// A "%R" row of a known table (id 1 to 35) begins; returns the record that takes its values,
    /// or null to drop them.
    virtual void* OnRow(int tableId) = 0;
    /// One value of the row: bytes as in the file (carriage returns removed), code never 0.
    virtual void OnValue(int tableId, void* record, int fieldCode, std::string_view bytes) = 0;
    /// A function that stores every value of a table as OnValue would, asked once for each run of
    /// the table's rows and called without a virtual call per value; null (the default) sends each
    /// value to OnValue.
    virtual XerSetter SetterFor(int /*tableId*/) { return nullptr; }
};

}  // namespace kestrel::document
