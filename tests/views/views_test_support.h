#pragma once
// What the view tests share: a small schedule loaded from inline text, and a table view whose
// tree the test hands in, so framework behaviour is seen without any real table.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "layouts/layout.h"
#include "loading/xer/xer_test_support.h"
#include "views/view.h"

namespace kestrel::view::testing {

using document::LoadXer;

/// XER text of one TASK table: `fields` is the %F line's fields (TAB-joined), each row likewise.
inline std::string TaskTable(const std::string& fields, std::initializer_list<std::string> rows) {
    std::string text = "ERMHDR\t19.12\n%T\tTASK\n%F\t" + fields + "\n";
    for (const std::string& row : rows) text += "%R\t" + row + "\n";
    return text + "%E\n";
}

/// A document of n activities, task_id 1..n, codes A1..An.
inline std::unique_ptr<document::Document_xer> Activities(int n) {
    std::string text = "ERMHDR\t19.12\n%T\tTASK\n%F\ttask_id\ttask_code\n";
    for (int i = 1; i <= n; ++i)
        text += "%R\t" + std::to_string(i) + "\tA" + std::to_string(i) + "\n";
    return LoadXer(text + "%E\n");
}

/// A table view whose tree comes from a function; it records how often it was built.
class TestTable : public TableView {
public:
    using Builder = std::function<std::unique_ptr<RootRow>()>;
    TestTable(document::Document* doc, Builder builder, FlattenRules rules = {})
        : TableView(doc), m_builder(std::move(builder)), m_rules(rules) {}

    void Draw(const RectF&) override {}
    int builds = 0;

protected:
    std::unique_ptr<RootRow> BuildTree() override {
        ++builds;
        return m_builder();
    }
    FlattenRules GetFlattenRules() const override { return m_rules; }

private:
    Builder m_builder;
    FlattenRules m_rules;
};

}  // namespace kestrel::view::testing
