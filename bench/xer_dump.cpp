// xer_dump: loads one XER file or .xls workbook export through the real loading path and prints
// every field of every record the views show as its display text under the default settings, one
// line per record in file order (see model/document_dump.h). Two builds that print the same dump
// show the user the same thing.
//
//   xer_dump FILE [--threads N] > FILE.dump
//
// --threads N parses an XER file on N threads (by default as many as the machine has, up to 8):
// the dump is the same whatever N.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#include "loading/xls/xls_document.h"
#include "model/document_dump.h"
#include "values/label_table.h"

int main(int argc, char** argv) {
    using namespace kestrel::document;
    unsigned threads = 0;
    if (argc == 4 && std::strcmp(argv[2], "--threads") == 0)
        threads = unsigned(std::strtoul(argv[3], nullptr, 10));
    else if (argc != 2) {
        std::fprintf(stderr, "usage: xer_dump FILE [--threads N]\n");
        return 2;
    }
    // The texts of an English installation: month names, status and type texts.
    kestrel::LabelTable::Instance().SetUpLanguage(L"ENU");
    const std::filesystem::path path = argv[1];
    std::unique_ptr<Document> doc;
    if (IsOleFile(path))
        doc = std::make_unique<Document_xls>();
    else if (xer_parser::is_xer_file(path)) {
        auto xer = std::make_unique<Document_xer>();
        xer->SetParseThreads(threads);
        doc = std::move(xer);
    }
    if (!doc || !doc->LoadFromFile(path)) {
        std::fprintf(stderr, "xer_dump: %s could not be read\n", path.c_str());
        return 1;
    }
    DumpDocument(*doc,
                 [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stdout); });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
