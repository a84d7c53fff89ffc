/*
 * Builds a table's rows on a worker thread and hands them over once when the table first shows.
 * Aim() sets the table and layout, Build() fills m_rows, and Adopt() moves the rows out and clears
 * the table, so a later Build() does nothing until the next Aim(). One mutex guards all three
 * fields.
 */
#include "app/row_prebuild.h"

#include "layouts/row.h"
#include "views/view.h"

namespace kestrel::app {

RowPrebuild::RowPrebuild() = default;
RowPrebuild::~RowPrebuild() = default;

void RowPrebuild::Aim(view::View* table, view::Layout* layout) {
    // Declared outside the locked block, so the old rows are destroyed after the mutex is
    // released.
    std::unique_ptr<view::RootRow> dropped;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        dropped = std::move(m_rows);
        m_table = dynamic_cast<view::TableView*>(table);
        m_layout = m_table ? layout : nullptr;
        // A table that lists rows already has nothing to wait for.
        if (m_table && m_table->GetRoot()) m_table = nullptr;
        if (m_table) m_table->SetLayout(layout);
    }
}

void RowPrebuild::Build() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Rows built earlier stay until they are adopted or dropped by a new aim.
    if (!m_table || m_rows || m_table->GetLayout() != m_layout) return;
    m_rows = m_table->BuildDetachedTree();
}

void RowPrebuild::Settle() { const std::lock_guard<std::mutex> lock(m_mutex); }

bool RowPrebuild::Adopt(view::View& table, view::Layout* layout) {
    std::unique_ptr<view::RootRow> rows;
    view::TableView* target = nullptr;
    view::Layout* builtFor = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_table || m_table != &table) return false;
        target = m_table;
        builtFor = m_layout;
        rows = std::move(m_rows);
        m_table = nullptr;
    }
    // Rows of another layout (the user chose one meanwhile) go; the table builds its own.
    if (!rows || builtFor != layout || target->GetLayout() != layout || target->GetRoot())
        return false;
    target->AdoptTree(std::move(rows));
    return true;
}

}  // namespace kestrel::app
