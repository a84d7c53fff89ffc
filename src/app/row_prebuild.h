#pragma once
// The rows of a table built on the document's worker thread once its precompute is over, so that
// the table's first showing only lists them: 200,000 assignments take a few hundred milliseconds
// to sort into bands. The user-interface thread aims the build at a table and later adopts the
// rows; anything that changes what the build reads settles it first.
//
//   doc->StartPrecompute(onDone, [prebuild] { prebuild->Build(); });
//   prebuild->Aim(table, layout);            // after the views are made
//   prebuild->Adopt(*table, layout);         // at the table's first showing
#include <memory>
#include <mutex>

namespace kestrel::view {
class Layout;
class RootRow;
class TableView;
class View;
}  // namespace kestrel::view

namespace kestrel::app {

class RowPrebuild {
public:
    RowPrebuild();
    ~RowPrebuild();
    RowPrebuild(const RowPrebuild&) = delete;
    RowPrebuild& operator=(const RowPrebuild&) = delete;

    /// The table (with the layout it takes now) that the worker builds rows for; null for none.
    /// Waits for a build under way and drops the rows built before.
    void Aim(view::View* table, view::Layout* layout);
    /// On the worker thread: builds the rows of the table aimed at, if any.
    void Build();
    /// Waits for a build under way.
    void Settle();
    /// Gives the table the rows built for it with this layout, once; false when there are none
    /// (then the table builds its own).
    bool Adopt(view::View& table, view::Layout* layout);

private:
    std::mutex m_mutex;
    view::TableView* m_table = nullptr;
    view::Layout* m_layout = nullptr;
    std::unique_ptr<view::RootRow> m_rows;
};

}  // namespace kestrel::app
