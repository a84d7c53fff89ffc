#pragma once
// What printing needs of the window it prints from: the views and print choices of the category
// shown, the printer last chosen, where its messages go, and the print and settings commands the
// File page's print page offers. The main frame is one; printing knows nothing else of it.
#include <filesystem>
#include <string>

class wxPrintData;

namespace kestrel::view {
struct PrintSettings;
class View;
}  // namespace kestrel::view

namespace kestrel::app {

class PrintContext {
public:
    /// True while a schedule is open.
    virtual bool HasDocument() const = 0;
    /// The open file, whose name titles the print.
    virtual const std::filesystem::path& GetOpenPath() const = 0;
    /// The table and the chart or spreadsheet of the category shown, or null.
    virtual view::View* GetActiveTableView() const = 0;
    virtual view::View* GetActiveGanttView() const = 0;
    /// The table pane's width in pixels, which the print's table part follows.
    virtual int GetTablePaneWidth() const = 0;
    /// The print choices of this run of the program.
    virtual view::PrintSettings& GetPrintSettings() = 0;
    /// The printer and paper last chosen.
    virtual wxPrintData& GetPrintData() = 0;
    /// A message whose text is already made, with the error icon when `error`.
    virtual void ShowMessageText(int messageId, const std::wstring& text, bool error) = 0;
    /// What the user was last told of a print's layout (its scale, its pages) for the open file:
    /// a preview or a print laid out the same is not told again.
    virtual std::wstring& ToldPrintLayout() = 0;
    /// Sizes and paints the panes again (a print draws them at its own scale).
    virtual void RedrawPanes() = 0;
    /// Prints the category shown, through the system's print dialog when `prompt`; false when
    /// nothing was printed.
    virtual bool Print(bool prompt) = 0;
    /// The print-settings dialog; true when the user applied it.
    virtual bool ShowPrintSettings() = 0;

protected:
    ~PrintContext() = default;
};

}  // namespace kestrel::app
