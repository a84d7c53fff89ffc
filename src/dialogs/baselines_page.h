#pragma once
// The File page's baselines page: the four baseline slots of the open file, each with the path of
// the file loaded into it, a button that loads a file and one that empties the slot. The host
// loads the file; one that cannot be used is refused with its message and leaves the slot as it
// was.
#include <wx/panel.h>

#include <array>
#include <filesystem>
#include <functional>

#include "dialogs/option_controls.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace kestrel::view {
class ViewSet;
}

namespace kestrel::dialogs {

struct BaselinesPageHost {
    /// The open file's view set; null without one.
    std::function<view::ViewSet*()> viewSet;
    /// A slot (1 to 4) was emptied: the frame refreshes what shows baselines.
    std::function<void(int slot)> changed;
    /// Loads the chosen file into the slot; the frame shows the slot again once it has loaded.
    std::function<void(int slot, const std::filesystem::path& file)> open;
    MessageSink message;
    FileChooser chooseFile;
};

class BaselinesPage : public wxPanel {
public:
    BaselinesPage(wxWindow* parent, BaselinesPageHost host);

    /// Shows the slots of the open file afresh.
    void Reload();
    /// Asks for an XER file and has the host load it into the slot (1 to 4).
    void OpenSlot(int slot);
    /// Empties the slot (1 to 4).
    void RemoveSlot(int slot);
    void SetFileChooser(FileChooser chooser) { m_host.chooseFile = std::move(chooser); }

    wxTextCtrl* PathEdit(int slot) const { return m_paths.at(size_t(slot - 1)); }
    wxButton* OpenButton(int slot) const { return m_open.at(size_t(slot - 1)); }
    wxButton* RemoveButton(int slot) const { return m_remove.at(size_t(slot - 1)); }

private:
    void ShowSlot(int slot);

    BaselinesPageHost m_host;
    std::array<wxTextCtrl*, 4> m_paths{};
    std::array<wxButton*, 4> m_open{};
    std::array<wxButton*, 4> m_remove{};
};

}  // namespace kestrel::dialogs
