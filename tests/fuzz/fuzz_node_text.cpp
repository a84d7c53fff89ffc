// libFuzzer entry: any bytes, widened one to one, must parse into a sane tree, and the check an
// import makes of a layout file's text must end on them.
#include "values/data_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text(size, L'\0');
    for (size_t i = 0; i < size; ++i) text[i] = data[i];

    // A whole text is one node: it starts with "(" once blanks are passed.
    const bool whole = kestrel::IsWholeNodeText(text);
    if (whole && text[text.find_first_not_of(L" \x7f")] != L'(') std::abort();

    kestrel::data_parser parser(text);
    auto root = std::make_unique<kestrel::data_node>(&parser);
    root->parse();

    std::vector<std::pair<const kestrel::data_node*, int>> todo{{root.get(), 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > kestrel::data_node::kMaxDepth) std::abort();
        if (node->get_name().find(L'(') != std::wstring::npos) std::abort();
        for (const auto& prop : node->Props())
            if (prop->get_key().find_first_of(L"|)") != std::wstring::npos ||
                prop->get_value().find_first_of(L"|)") != std::wstring::npos)
                std::abort();
        if (node->child_at(static_cast<uint32_t>(node->child_count())) != nullptr) std::abort();
        node->find_child(node->get_name());
        for (const auto& child : node->Children()) todo.emplace_back(child.get(), depth + 1);
    }
    root.reset();  // the tree goes before its parser
    return 0;
}
