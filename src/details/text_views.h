#pragma once
// The text panes of the detail pane: the memo view, which shows one HTML memo of the record
// selected in its master as wrapped plain text under a caption, and the feedback view, which
// shows the selected activity's feedback entries as boxes. Both measure exactly what they draw,
// so the host's scroll range always fits the text.
//
//   HTMLView memo(&notebookTab, document, HTMLView::kActivityNotebook);
//   memo.Rebuild();                // after the notebook tab's selection changes
//   memo.Draw(client);
#include <memory>
#include <string>

#include "views/draw/font.h"
#include "views/view.h"

namespace kestrel::document {
class FeedbackRecord;
}

namespace kestrel::view {

class HTMLView final : public View {
public:
    /// What the view shows and which master it follows.
    enum Mode : int {
        kActivityNotebook = 0,  ///< master: the activity notebook tab
        kStepDescription = 1,   ///< master: the steps tab
        kNotesToResources = 2,  ///< master: the activity table
        kWbsNotebook = 3,       ///< master: the WBS notebook tab
        kResourceNotes = 4,     ///< master: the resource table
    };

    HTMLView(View* masterView, document::Document* document, int mode);
    ~HTMLView() override;

    bool IsHTMLView() const override { return true; }
    float GetContentWidth() override { return kContentWidth; }
    /// Header, then the wrapped text and the gap above it.
    float GetContentHeight() override;
    float GetHeaderHeight() override;
    /// Takes caption and text from the master's selected record.
    void Rebuild() override;
    void Draw(const RectF& client) override;
    void ApplyScale() override;

    const std::wstring& GetCaption() const noexcept { return m_caption; }
    /// The memo as plain text, decoded from the document's code page.
    const std::wstring& GetMemoText() const noexcept { return m_text; }
    int GetMode() const noexcept { return m_mode; }

private:
    static constexpr float kContentWidth = 300.0f;
    /// Where the text is wrapped and drawn; the same rectangle for measuring and drawing. It
    /// spans the pane of the last paint, and never less than the content width.
    struct TextBox {
        float x, y, width;
    };

    void SyncScale();
    TextBox Box() const;
    /// The wrapped height of the text, measured on the current surface and kept for the host's
    /// calls between paints.
    float TextHeight();

    View* m_masterView;
    int m_mode;
    std::wstring m_text;
    std::wstring m_caption;
    std::unique_ptr<Font> m_textFont;
    std::unique_ptr<Font> m_captionFont;
    float m_scale = 0.0f;
    float m_headerHeight = 0.0f;
    float m_textHeight = 0.0f;
    bool m_textMeasured = false;
    float m_wrapWidth = kContentWidth - 10.0f;
};

class ActivityFeedbackFromResourcesView final : public View {
public:
    ActivityFeedbackFromResourcesView(View* masterView, document::Document* document);
    ~ActivityFeedbackFromResourcesView() override;

    bool IsActivityFeedbackFromResourcesView() const override { return true; }
    float GetContentWidth() override;
    float GetContentHeight() override;
    float GetHeaderHeight() override;
    /// Reads the selection at every paint; nothing to rebuild.
    void Rebuild() override {}
    void Draw(const RectF& client) override;
    void ApplyScale() override;

private:
    void SyncScale();
    /// The selected activity's feedback record, or null.
    const document::FeedbackRecord* Feedback() const;
    /// Heading and message of entry i, decoded from the document's code page.
    std::wstring Heading(const document::FeedbackRecord& feedback, size_t i) const;
    std::wstring Message(const document::FeedbackRecord& feedback, size_t i) const;
    /// Wrapped height of a message in its box; 0 without a surface.
    float MessageHeight(const std::wstring& message);

    View* m_masterView;
    std::unique_ptr<Font> m_messageFont;
    std::unique_ptr<Font> m_headingFont;
    std::unique_ptr<Font> m_captionFont;
    float m_scale = 0.0f;
    float m_headerHeight = 0.0f;
    /// The height measured at the last paint, and for which feedback record.
    float m_lastHeight = -1.0f;
    const document::FeedbackRecord* m_lastFeedback = nullptr;
};

}  // namespace kestrel::view
