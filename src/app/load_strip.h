#pragma once
// The strip at the foot of the main window while a file loads: the file's name and the step under
// way, a gauge of the share done and Cancel; the same strip without Cancel during a long save of
// progress updates. It owns its controls and the one state of its Cancel; the document that loads
// drives it through the frame (OpenTarget::GetLoadStrip), in the sequence src/app/README.md gives.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

class wxButton;
class wxGauge;
class wxKeyEvent;
class wxPanel;
class wxStaticText;
class wxWindow;

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::app {

class KestrelDoc;

class LoadStrip {
public:
    /// Made hidden, as a child of `frame`, whose sizer places Panel() below the panes.
    explicit LoadStrip(wxWindow* frame);
    LoadStrip(const LoadStrip&) = delete;
    LoadStrip& operator=(const LoadStrip&) = delete;

    /// The document whose load Cancel, Escape and Cancel's access key stop (borrowed).
    void SetOpener(KestrelDoc* opener) noexcept { m_opener = opener; }
    /// Asked first when Escape comes during a load: true when it took the key (an open cell
    /// editor drops its text), and the load goes on.
    void SetEscapeTaker(std::function<bool()> taker) { m_escapeTaker = std::move(taker); }
    /// Gives the keys back to where they were before Cancel took them, when Cancel goes.
    void SetKeysHome(std::function<void()> home) { m_keysHome = std::move(home); }
    /// Escape and Cancel's access key stop a load from anywhere within `window` (the frame, and
    /// the File page, whose own Escape would come first).
    void WatchKeys(wxWindow& window);

    wxPanel* Panel() const noexcept { return m_panel; }
    wxStaticText* Label() const noexcept { return m_text; }
    /// Counts 0 to 1000.
    wxGauge* Gauge() const noexcept { return m_gauge; }
    wxButton* CancelButton() const noexcept { return m_cancel; }
    bool IsShown() const;
    void ApplyTheme(const view::ThemeColors& colors);

    /// A load: the file's name, the share done (0 to 1), `linking` once its text is read. Cancel
    /// is offered again when it was withdrawn.
    void ShowLoad(const std::filesystem::path& path, double fraction, bool linking);
    /// The load has ended or stopped: the strip goes, and Cancel waits for the next load.
    void EndLoad();
    /// Before the loaded file is taken, which keeps the window busy a while: Cancel is hidden in
    /// place, on the screen at once, and input that reached the window before then is read in,
    /// to be handled first. False, and nothing changes, while a click on Cancel is under way: its
    /// release cancels.
    bool WithdrawCancel();
    /// True from WithdrawCancel until the strip offers Cancel again or goes: the ended load is
    /// then taken at idle time.
    bool IsCancelWithdrawn() const noexcept { return m_cancelState == CancelState::Withdrawn; }

    /// A save: the project whose workbook is being saved and the share done, without Cancel (a
    /// save goes on to its end).
    void ShowSave(const std::wstring& project, double fraction);
    /// Cancel back, unless a loaded file is being taken; the strip goes unless a load is under way.
    void EndSave();

private:
    enum class CancelState {
        Offered,    // shown, and with the strip the next time it shows
        Pressed,    // shown, and a press on it waits for its release
        Withdrawn,  // hidden in place while the loaded file is taken
        Saving,     // hidden, the row laid out without it
    };
    void Show(const std::wstring& text, double fraction);
    void SetCancelState(CancelState state);
    bool HasKeys() const;
    bool IsAccessKey(const wxKeyEvent& event) const;
    void OnKey(wxKeyEvent& event);
    bool Loading() const;
    void CancelLoad();

    wxWindow* m_frame;
    wxPanel* m_panel;
    wxStaticText* m_text;
    wxGauge* m_gauge;
    wxButton* m_cancel;
    CancelState m_cancelState = CancelState::Offered;
    KestrelDoc* m_opener = nullptr;
    std::function<bool()> m_escapeTaker;
    std::function<void()> m_keysHome;
};

}  // namespace kestrel::app
