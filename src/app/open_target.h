#pragma once
// What the document that opens files needs of the window that shows them: the question about
// pending edits, the load strip, the messages, the recent list, and the hand-over of a loaded
// schedule or baseline. The main frame is one; the document knows nothing else of it.
#include <filesystem>
#include <memory>
#include <string>

namespace kestrel::document {
class Document;
struct BaselineDocument;
}  // namespace kestrel::document

namespace kestrel::app {

class LoadStrip;

class OpenTarget {
public:
    /// True while a schedule is open.
    virtual bool HasDocument() const = 0;
    /// The baseline held in a slot (1 to 4) of the open schedule, or null.
    virtual const document::BaselineDocument* GetBaseline(int slot) const = 0;
    /// Before the open file goes: asks about pending progress edits and saves them on Yes. False
    /// when the open must not go on. No before another file (`closing` false) sets the edits
    /// aside: they go with the open file once the other replaces it.
    virtual bool PromptSavePendingUpdates(bool closing) = 0;
    /// The file that edits were set aside for does not replace the open one (its load failed,
    /// was cancelled or was refused at the end): those edits are pending again.
    virtual void TakeBackDeclinedEdits() = 0;
    /// True while the open file's edits are asked about, or saved after the answer: a load that
    /// ends meanwhile waits, since it would replace the file they belong to.
    virtual bool IsAskingAboutEdits() const = 0;
    /// Drops a file from the recent list, for good.
    virtual void ForgetRecentFile(const std::filesystem::path& path) = 0;
    /// Shows or closes the File page.
    virtual void ShowBackstage(bool show) = 0;
    /// The message with its argument, and the text of `reasonId` on a line of its own when given.
    virtual void ShowMessage(int messageId, const std::wstring& argument, int reasonId) = 0;
    /// The strip that shows a load's progress and offers Cancel; whether it has withdrawn Cancel
    /// says that the ended load is to be taken.
    virtual LoadStrip& GetLoadStrip() = 0;
    /// Replaces the open schedule and its views by a loaded one, read from `path` (absolute and
    /// tidy: the form shown and kept in the recent list).
    virtual void ShowDocument(std::unique_ptr<document::Document> document,
                              const std::filesystem::path& path) = 0;
    /// Puts a loaded baseline into the slot (1 to 4) of the open schedule and shows it.
    virtual void ShowBaseline(int slot, std::unique_ptr<document::BaselineDocument> baseline) = 0;

protected:
    ~OpenTarget() = default;
};

}  // namespace kestrel::app
