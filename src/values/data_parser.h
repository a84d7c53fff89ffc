#pragma once
// Reader of the parenthesised node text that layout files and calendar data store trees in.
//
//   data_parser parser(text);
//   data_node root(&parser);
//   root.parse();
//   if (data_node* days = root.find_child(L"DaysOfWeek")) ...
//
// The root must be destroyed before the parser. Malformed text never fails: it gives a partial
// tree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class data_node;

/// Owns the text a tree is parsed from.
class data_parser {
public:
    /// Keeps its own copy of the text.
    explicit data_parser(std::wstring text);
    virtual ~data_parser();

private:
    friend class data_node;
    std::wstring m_text;
};

/// One key/value property of a node; both texts are kept verbatim.
class data_props {
public:
    data_props(std::wstring key, std::wstring value);
    virtual ~data_props();

    std::wstring get_key() const { return m_key; }
    std::wstring get_value() const { return m_value; }

private:
    friend data_props* FindPropByKey(const std::vector<std::unique_ptr<data_props>>&,
                                     std::wstring_view);
    std::wstring m_key;
    std::wstring m_value;
};

/// A new property owned by the caller.
std::unique_ptr<data_props> NewDataProps(std::wstring key, std::wstring value);

/// One node: a name, its properties and its children in text order.
class data_node {
public:
    /// Children below this depth are not built, so hostile nesting cannot exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    /// A node spanning the parser's whole text, not yet parsed.
    explicit data_node(data_parser* parser);
    virtual ~data_node();
    data_node(const data_node&) = delete;
    data_node& operator=(const data_node&) = delete;

    /// Parses this node's span and every node inside it. Call once, on the root.
    void parse();

    std::wstring get_name() const { return m_name; }
    int32_t child_count() const { return static_cast<int32_t>(m_children.size()); }
    /// Null when the index is out of range.
    data_node* child_at(uint32_t index) const;
    /// First child whose name equals the text exactly, or null.
    data_node* find_child(std::wstring_view name) const;
    /// First property whose key equals the text exactly, or null.
    data_props* find_prop(std::wstring_view key) const;

    const std::vector<std::unique_ptr<data_node>>& Children() const { return m_children; }
    const std::vector<std::unique_ptr<data_props>>& Props() const { return m_props; }

private:
    friend data_node* FindNodeByName(const std::vector<std::unique_ptr<data_node>>&,
                                     std::wstring_view);
    data_node(data_parser* parser, size_t start, size_t length);
    // Reads name and properties and creates (unparsed) children; needs the group ends of the text.
    void ParseOwn(const std::vector<size_t>& closeOf, bool makeChildren);
    void parse_name(size_t& pos, size_t end);
    bool parse_props(size_t& pos, size_t end);
    void parse_children(size_t pos, size_t end, const std::vector<size_t>& closeOf);

    data_parser* m_parser;  // borrowed; used only while parsing
    size_t m_start;
    size_t m_length;
    std::wstring m_name;
    std::vector<std::unique_ptr<data_node>> m_children;
    std::vector<std::unique_ptr<data_props>> m_props;
};

/// First node of the list whose name equals the text exactly, or null.
data_node* FindNodeByName(const std::vector<std::unique_ptr<data_node>>& nodes,
                          std::wstring_view name);
/// First property of the list whose key equals the text exactly, or null.
data_props* FindPropByKey(const std::vector<std::unique_ptr<data_props>>& props,
                          std::wstring_view key);

/// True when the text is one node written whole: "(", an optional "0||" or "50000000||", a name,
/// a property list "(key|value|...)" of paired texts, right after it a child list "(...)" of such
/// nodes, then ")". Blanks may precede the node; blanks, tabs and line ends may stand between
/// children and after the node; 0x7F is ignored. A text cut short, with parentheses that do not
/// pair up, with other text between nodes or nested deeper than the parser builds is not.
bool IsWholeNodeText(std::wstring_view text);

}  // namespace kestrel
