#pragma once
// How the frame routes a command id: its family (one behaviour repeated per category), the
// category whose views it acts on, and the family's row in the command table (when the command is
// enabled, what it does).
#include <cstdint>
#include <optional>

#include "app/ribbon_def.h"

namespace kestrel::app {

class MainFrame;

struct Route {
    Family family;
    int category;
};

/// A command as its family's row sees it: the id it came with and the category it acts on.
struct Command {
    int id;
    int category;
};

/// How a command shows: enabled or not, and for a toggle whether it is down (unset for a button).
struct CommandState {
    bool enabled = false;
    std::optional<bool> checked;
};

/// Before a command runs, an open cell editor's value goes to its own cell (CommittedFirst), and
/// a value that cannot be read holds the command back; or the command keeps or drops it itself
/// (LeftToTheCommand), asking where it must.
enum class OpenEditor : uint8_t { CommittedFirst, LeftToTheCommand };

/// What the frame does with the commands of one family.
struct CommandRow {
    Family family;
    /// The enable rule (and check rule, for a toggle), asked at idle time and before a command
    /// runs.
    CommandState (*state)(MainFrame& frame, const Command& command);
    /// The handler; it does nothing when what it needs is missing.
    void (*run)(MainFrame& frame, const Command& command);
    /// The step of a narrowed ribbon from which the family's controls take their compact form
    /// (0: never; see CompactStep).
    int compactStep = 0;
    /// What becomes of an open cell editor's value before the command runs.
    OpenEditor openEditor = OpenEditor::CommittedFirst;
};

/// The row of a family in the command table (command_table.cpp), or null for Family::None.
const CommandRow* FindCommandRow(Family family);

/// How far a page can be narrowed by its controls alone: they take their compact forms step by
/// step, the least used first, until the page fits the window (past these steps its panels
/// collapse, see CollapseRank).
constexpr int kCompactSteps = 6;
/// The step from which a control shows in its compact form (0: never), as its family's row in the
/// command table gives it: a small button without its caption, a large button at medium size, a
/// combo at its compact width whose caption moves from its left up beside the buttons above it,
/// or goes where no buttons are (the panel's caption names it).
int CompactStep(const RibbonItem& item);

/// The family and category of a command id, looked up in the ribbon table (and among the few
/// commands reached by key or menu only); Family::None for an id the frame does not handle. The
/// category is the data page the command sits on; 0 for one on the File page or on several pages,
/// which acts on the category shown.
Route RouteOf(int id);

/// Timescale combo positions and the layout units they stand for; unit 7 is never offered.
inline constexpr int kTimescaleUnits[7] = {1, 2, 3, 4, 5, 6, 8};
/// The text of the first timescale caption; the other six follow it.
inline constexpr int kTimescaleFirstText = 272;

}  // namespace kestrel::app
