#pragma once
// What the File page's information page shows of the open file: its title and path, five values
// of the export header, and the program's version. Text read from the file is shown in the
// document's text code page, as the tables show it.
//
//   const DocumentInfo info = DescribeDocument(doc, L"plan.xer", L"/home/ann/plan.xer");
#include <string>

namespace kestrel::document {
class Document;
}

namespace kestrel::view {

struct DocumentInfo {
    std::wstring title;       ///< the file's name; message 282 without a document
    std::wstring path;
    std::wstring version;     ///< export version (header token 2), as read
    std::wstring exportDate;  ///< export date (token 3), in the date settings; no time at midnight
    std::wstring user;        ///< tokens 5, 6 and 9, in the document's code page
    std::wstring userName;
    std::wstring currency;
    std::wstring program;     ///< message 211 with the program's own version
};

/// The page's texts for a document (null: none open).
DocumentInfo DescribeDocument(const document::Document* document, const std::wstring& title,
                              const std::wstring& path);

}  // namespace kestrel::view
