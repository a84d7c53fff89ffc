#pragma once
// Every field of the records the views show, as display text, one line per record in file order:
// the table name, then "field=text" pairs separated by tabs. Two loads that show the user the
// same thing give the same dump, so it guards changes to how records are stored.
//
//   DumpDocument(doc, [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), out);
//   });
#include <functional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace kestrel::document {

/// Calls `line` once per record with its dump line (UTF-8, ending in LF). Fields are named by
/// their XER column, or by their field id where they have none; a tab, CR or LF inside a text is
/// written as \t, \r or \n. Reading the values fills the ones made on first read.
void DumpDocument(Document& doc, const std::function<void(std::string_view line)>& line);

/// The whole dump as one text.
std::string DumpDocument(Document& doc);

}  // namespace kestrel::document
