// libFuzzer entry: any bytes, widened one to one, must parse into a sane tree.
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
