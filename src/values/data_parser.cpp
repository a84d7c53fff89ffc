#include "values/data_parser.h"

#include <algorithm>
#include <utility>

namespace kestrel {

namespace {

constexpr size_t kNoClose = static_cast<size_t>(-1);

// For every "(" the index of the ")" that brings the depth back to zero, in one pass, so that
// finding a child group never rescans the text; unmatched ones keep kNoClose.
std::vector<size_t> MatchGroups(const std::wstring& text) {
    std::vector<size_t> closeOf(text.size(), kNoClose);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'(') {
            open.push_back(i);
        } else if (text[i] == L')' && !open.empty()) {
            closeOf[open.back()] = i;
            open.pop_back();
        }
    }
    return closeOf;
}

}  // namespace

data_parser::data_parser(std::wstring text) : m_text(std::move(text)) {}

data_parser::~data_parser() = default;

data_props::data_props(std::wstring key, std::wstring value)
    : m_key(std::move(key)), m_value(std::move(value)) {}

data_props::~data_props() = default;

std::unique_ptr<data_props> NewDataProps(std::wstring key, std::wstring value) {
    return std::make_unique<data_props>(std::move(key), std::move(value));
}

data_node::data_node(data_parser* parser)
    : data_node(parser, 0, parser ? parser->m_text.size() : 0) {}

data_node::data_node(data_parser* parser, size_t start, size_t length)
    : m_parser(parser), m_start(start), m_length(length) {}

data_node::~data_node() = default;

data_node* data_node::child_at(uint32_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

data_node* data_node::find_child(std::wstring_view name) const {
    return FindNodeByName(m_children, name);
}

data_props* data_node::find_prop(std::wstring_view key) const {
    return FindPropByKey(m_props, key);
}

void data_node::parse() {
    if (!m_parser) return;  // nothing to read: stays an empty node
    std::wstring& text = m_parser->m_text;
    // 0x7F may stand anywhere and means nothing; spans are measured on the text without it.
    if (text.find(L'\x7f') != std::wstring::npos) std::erase(text, L'\x7f');
    const std::vector<size_t> closeOf = MatchGroups(text);

    // Depth first without recursion; children are pushed in reverse so they parse in text order.
    std::vector<std::pair<data_node*, int>> pending{{this, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        node->ParseOwn(closeOf, depth < kMaxDepth);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.emplace_back(it->get(), depth + 1);
    }
}

void data_node::ParseOwn(const std::vector<size_t>& closeOf, bool makeChildren) {
    m_name.clear();
    m_props.clear();
    m_children.clear();
    const std::wstring& text = m_parser->m_text;
    // The root's span was measured before 0x7F characters were removed: clamp it to the text.
    size_t begin = std::min(m_start, text.size());
    size_t end = begin + std::min(m_length, text.size() - begin);
    while (begin < end && text[begin] == L' ') ++begin;
    while (end > begin && text[end - 1] == L' ') --end;
    if (end - begin < 2) return;

    // Content lies inside the node's own parentheses, which are not checked.
    size_t pos = begin + 1;
    const size_t contentEnd = end - 1;
    const std::wstring_view content(text.data() + pos, contentEnd - pos);
    if (content.starts_with(L"0||"))
        pos += 3;
    else if (content.starts_with(L"50000000||"))
        pos += 10;

    parse_name(pos, contentEnd);
    if (pos >= contentEnd) return;  // no "(" after the name: a bare name
    if (!parse_props(pos, contentEnd)) return;
    if (makeChildren) parse_children(pos, contentEnd, closeOf);
}

void data_node::parse_name(size_t& pos, size_t end) {
    const std::wstring& text = m_parser->m_text;
    const size_t open = std::find(text.begin() + pos, text.begin() + end, L'(') - text.begin();
    m_name.assign(text, pos, open - pos);
    pos = open;
}

bool data_node::parse_props(size_t& pos, size_t end) {
    const std::wstring& text = m_parser->m_text;
    const size_t close = std::find(text.begin() + pos + 1, text.begin() + end, L')') - text.begin();
    if (close >= end) return false;  // property group never closed: nothing more can be trusted

    if (close > pos + 1) {
        // Tokens alternate key, value; a last key without a value gets an empty one.
        std::wstring key;
        bool haveKey = false;
        size_t tokenStart = pos + 1;
        for (size_t i = pos + 1; i <= close; ++i) {
            if (i < close && text[i] != L'|') continue;
            std::wstring token(text, tokenStart, i - tokenStart);
            if (haveKey) {
                m_props.push_back(NewDataProps(std::move(key), std::move(token)));
                key.clear();
            } else {
                key = std::move(token);
            }
            haveKey = !haveKey;
            tokenStart = i + 1;
        }
        if (haveKey) m_props.push_back(NewDataProps(std::move(key), std::wstring()));
    }
    // Past the ")" and the character after it, which opens the children group.
    pos = std::min(close + 2, end);
    return true;
}

void data_node::parse_children(size_t pos, size_t end, const std::vector<size_t>& closeOf) {
    const std::wstring& text = m_parser->m_text;
    while (pos < end) {
        const wchar_t c = text[pos];
        if (c == L')') return;  // the children group's own closing parenthesis
        if (c != L'(') {        // spaces, and any stray character, between groups
            ++pos;
            continue;
        }
        const size_t close = closeOf[pos];
        if (close == kNoClose || close >= end) return;  // an unclosed group is dropped
        m_children.push_back(
            std::unique_ptr<data_node>(new data_node(m_parser, pos, close - pos + 1)));
        pos = close + 1;
    }
}

data_node* FindNodeByName(const std::vector<std::unique_ptr<data_node>>& nodes,
                          std::wstring_view name) {
    for (const auto& node : nodes)
        if (node && node->m_name == name) return node.get();
    return nullptr;
}

data_props* FindPropByKey(const std::vector<std::unique_ptr<data_props>>& props,
                          std::wstring_view key) {
    for (const auto& prop : props)
        if (prop && prop->m_key == key) return prop.get();
    return nullptr;
}

bool IsWholeNodeText(std::wstring_view raw) {
    std::wstring text;
    text.reserve(raw.size());
    for (const wchar_t c : raw)
        if (c != L'\x7f') text.push_back(c);
    const size_t n = text.size();
    size_t i = 0;
    auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    // Reads a node's start up to and past the "(" of its child list.
    auto open = [&]() {
        if (i >= n || text[i] != L'(') return false;
        const std::wstring_view rest = std::wstring_view(text).substr(++i);
        if (rest.starts_with(L"0||"))
            i += 3;
        else if (rest.starts_with(L"50000000||"))
            i += 10;
        while (i < n && text[i] != L'(') {
            if (text[i] == L')') return false;
            ++i;
        }
        if (i >= n) return false;
        size_t bars = 0;
        const size_t propsStart = ++i;
        for (; i < n && text[i] != L')'; ++i) {
            if (text[i] == L'(') return false;
            bars += text[i] == L'|';
        }
        if (i >= n) return false;
        // Keys and values come in pairs: an empty list, or an odd number of separators.
        if (i > propsStart && bars % 2 == 0) return false;
        ++i;
        if (i >= n || text[i] != L'(') return false;
        ++i;
        return true;
    };
    // Only blanks before the root: the parser trims nothing else there.
    while (i < n && text[i] == L' ') ++i;
    if (!open()) return false;
    int depth = 1;  // nodes open
    while (depth > 0) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) return false;  // cut short
        if (text[i] == L'(') {
            // The parser builds no children below this depth: such a text would read in part.
            if (depth > data_node::kMaxDepth || !open()) return false;
            ++depth;
            continue;
        }
        // The child list's ")" and, right after it, the node's own.
        if (text[i] != L')' || i + 1 >= n || text[i + 1] != L')') return false;
        i += 2;
        --depth;
    }
    while (i < n && isSpace(text[i])) ++i;
    return i == n;
}

}  // namespace kestrel
