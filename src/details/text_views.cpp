/*
 * Draws two text panes that follow a master view's selection: an HTML memo turned into plain text,
 * and feedback entries in rounded boxes. The memo view fetches its text in Rebuild and keeps it,
 * while the feedback view looks up the selected record whenever it measures or paints. Both run
 * SyncScale first, because fonts and header height depend on it, and wrap text at the same width
 * for measuring and drawing. Text can be measured only while the canvas has a surface, so each
 * view keeps its last height for calls between paints.
 */
#include "details/text_views.h"

#include <algorithm>

#include "details/detail_common.h"
#include "views/html_text.h"
#include "model/document.h"
#include "values/label_table.h"
#include "values/s_string.h"
#include "views/draw/code_page.h"

namespace kestrel::view {
namespace {

// A topic's or step's name longer than a narrow pane ends in an ellipsis at its edge.
constexpr uint32_t kCaptionFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
constexpr int kNoTopicSelected = 200030;

/// The white band with a caption that stays at the top while the text scrolls.
void DrawHeaderBand(Canvas& canvas, const Font& font, const std::wstring& caption, float width,
                    float headerHeight, float scale) {
    // The canvas origin is the scroll offset, so the band follows it: scrolled down by 40, it is
    // drawn at 40 in the content, which is the pane's upper edge.
    const float top = float(canvas.GetOriginY());
    canvas.FillRect(Color::White, 1, top + 1, width - 1, headerHeight - 1);
    canvas.DrawText(font, kCaptionFormat, 0, caption, 5 * scale, top, width - 5 * scale,
                    headerHeight);
    canvas.DrawLine(kSolid, Color::Grey200, 0, top, width, top, 1);
    canvas.DrawLine(kSolid, Color::Grey200, 0, top + headerHeight, width, top + headerHeight, 1);
}

}  // namespace

// ---- Memo view --------------------------------------------------------------------------------

HTMLView::HTMLView(View* masterView, document::Document* document, int mode)
    : View(document), m_masterView(masterView), m_mode(mode) {
    m_caption = GetLabel(kNoTopicSelected);
    SyncScale();
}

HTMLView::~HTMLView() = default;

void HTMLView::SyncScale() {
    const float scale = GetDisplayScale();
    // The font test makes the first call create the fonts whatever the scale is. A new font wraps
    // differently, so the height measured with the old one is dropped.
    if (scale != m_scale || !m_textFont) {
        m_scale = scale;
        m_textFont = detail::MakeFont(scale, false);
        m_captionFont = detail::MakeFont(scale, m_mode != kNotesToResources);
        m_textMeasured = false;
    }
    // The notes pane follows the activity table, whose header is taller than a tab's.
    if (m_mode == kNotesToResources) {
        m_headerHeight = 18.0f * scale;
    } else {
        // Asked on each call, outside the scale test, so a change in the master's header is picked
        // up while the scale stays the same.
        m_headerHeight = m_masterView ? m_masterView->GetHeaderHeight() : 18.0f * scale;
    }
}

void HTMLView::ApplyScale() { SyncScale(); }

float HTMLView::GetHeaderHeight() {
    SyncScale();
    return m_headerHeight;
}

void HTMLView::Rebuild() {
    // Everything is reset first, so each early return leaves an empty text. The caption then tells
    // how far it came: the no-topic label for an unsuitable master, the mode's own label when no
    // row or record is there.
    m_text.clear();
    m_caption = GetLabel(kNoTopicSelected);
    m_textMeasured = false;
    if (!m_masterView) return;
    // This array and kCaptions are indexed by mode, so their entries stand in the order of the
    // Mode values. A new mode needs an entry in both and a wider range test below.
    const bool masterFits[] = {
        m_masterView->IsTaskMemoTableView(), m_masterView->IsActivityStepTableView(),
        m_masterView->IsActivityTableView(), m_masterView->IsWBSMemoTableView(),
        m_masterView->IsResourceTableView()};
    static constexpr int kCaptions[] = {200031, 200032, 51308, 200031, 51255};
    // The mode is a plain int from the constructor's caller, so its range is tested before it
    // indexes either array.
    if (m_mode < 0 || m_mode > 4 || !masterFits[m_mode]) return;
    m_caption = GetLabel(kCaptions[m_mode]);
    Row* row = m_masterView->GetSelectedRow();
    if (!row) return;

    const s_val* memo = nullptr;
    const s_val* caption = nullptr;
    switch (m_mode) {
        case kActivityNotebook:
        case kWbsNotebook: {
            document::MemoRecord* record =
                m_mode == kActivityNotebook ? row->GetTaskMemo() : row->GetWBSMemo();
            if (!record) return;
            memo = &record->memo;
            // A memo without a type keeps the mode's label as its caption.
            if (record->memo_type) caption = &record->memo_type->memo_type;
            break;
        }
        case kStepDescription: {
            document::ActivityStepRecord* step = row->GetActivityStep();
            if (!step) return;
            memo = &step->proc_descr;
            caption = &step->proc_name;
            break;
        }
        case kNotesToResources: {
            document::TaskRecord* task = row->GetActivity();
            if (!task || !task->note) return;
            memo = &task->note->task_notes;
            break;
        }
        case kResourceNotes: {
            document::ResourceRecord* resource = row->GetResource();
            if (!resource) return;
            memo = &resource->rsrc_notes;
            break;
        }
    }
    // The memo pointer is set by now: the switch has a case for each mode that passed the range
    // test, and each case sets it or returns.
    const int codePage = detail::TextCodePage(GetDocument());
    // Decoded before the conversion, so that file bytes and character references both come out
    // right; the result is drawn and measured as it is.
    HtmlToText(m_text, DecodeCodePage(memo->to_string(), codePage), true);
    // Only the notebooks and the step description name a caption of their own; the two notes modes
    // keep their label.
    if (caption) m_caption = DecodeCodePage(caption->to_string(), codePage);
}

HTMLView::TextBox HTMLView::Box() const {
    // The inset at the left grows with the scale, the gap of 20 under the header does not: at
    // scale 1.5 with a header of 27 the text starts at 7.5 across and 47 down.
    return {5.0f * m_scale, m_headerHeight + 20.0f, m_wrapWidth};
}

float HTMLView::TextHeight() {
    if (m_text.empty()) return 0.0f;
    // With a surface the text is measured on each call. Without one the kept height answers, or 0
    // if the text, the scale or the wrap width has changed since it was measured.
    if (GetCanvas().GetSurface()) {
        const TextBox box = Box();
        m_textHeight = GetCanvas()
                           .MeasureTextInRect(kTextWordBreak, *m_textFont, m_text, 0, box.x, box.y,
                                              box.width, 0)
                           .height;
        m_textMeasured = true;
    }
    return m_textMeasured ? m_textHeight : 0.0f;
}

float HTMLView::GetContentHeight() {
    SyncScale();
    if (!m_masterView) return m_headerHeight;
    const float text = TextHeight();
    // A height of 0 means no text or none measured yet, and then the gap under the header is left
    // out as well.
    return text > 0.0f ? Box().y + text : m_headerHeight;
}

void HTMLView::Draw(const RectF& client) {
    if (!m_masterView) return;
    SyncScale();
    // A wide pane is filled; a narrow one scrolls over the content width.
    const float wrapWidth = std::max(client.width, kContentWidth) - 10.0f * m_scale;
    // The kept height holds for one wrap width only. At scale 1 a pane of 500 wraps at 490, and
    // one of 200 at 290, since the content width of 300 is the least.
    if (wrapWidth != m_wrapWidth) {
        m_wrapWidth = wrapWidth;
        m_textMeasured = false;
    }
    Canvas& canvas = GetCanvas();
    // Measured after the wrap width is settled, because Box takes its width from there.
    const float text = TextHeight();
    if (text > 0.0f) {
        const TextBox box = Box();
        canvas.DrawTextColored(*m_textFont, m_textFont->GetColor(), kTextWordBreak, 0, m_text,
                               box.x, box.y, box.width, text);
    }
    // Painted last, so that its white fill covers text scrolled up beneath it.
    DrawHeaderBand(canvas, *m_captionFont, m_caption, client.width, m_headerHeight, m_scale);
}

// ---- Feedback view ----------------------------------------------------------------------------

namespace {

/// Box geometry at display scale 1; every figure is multiplied by the scale.
constexpr float kFeedbackWidth = 300.0f;
constexpr float kBoxLeft = 40.0f;
// 300 - 80 = 220 leaves 40 free on either side; with the text inset, messages wrap at 200.
constexpr float kBoxWidth = kFeedbackWidth - 80.0f;
constexpr float kTextInset = 10.0f;
constexpr float kHeadingHeight = 20.0f;
// Equal to the padding plus the heading height, 5 + 20, so a message starts where its heading
// ends; change the three together.
constexpr float kMessageTop = 25.0f;
constexpr float kBoxPadding = 5.0f;
constexpr float kBoxGap = 20.0f;
constexpr float kFirstBoxTop = 20.0f;

}  // namespace

ActivityFeedbackFromResourcesView::ActivityFeedbackFromResourcesView(View* masterView,
                                                                     document::Document* document)
    : View(document), m_masterView(masterView) {
    SyncScale();
}

ActivityFeedbackFromResourcesView::~ActivityFeedbackFromResourcesView() = default;

void ActivityFeedbackFromResourcesView::SyncScale() {
    const float scale = GetDisplayScale();
    if (scale == m_scale && m_messageFont) return;
    m_scale = scale;
    m_messageFont = detail::MakeFont(scale, false);
    m_headingFont = detail::MakeFont(scale, true);
    m_captionFont = detail::MakeFont(scale, false);
    m_headerHeight = 18.0f * scale;
    // A negative height means none is kept, so GetContentHeight cannot answer with one measured at
    // the old scale.
    m_lastHeight = -1.0f;
}

void ActivityFeedbackFromResourcesView::ApplyScale() { SyncScale(); }

float ActivityFeedbackFromResourcesView::GetContentWidth() {
    SyncScale();
    return kFeedbackWidth * m_scale;
}

float ActivityFeedbackFromResourcesView::GetHeaderHeight() {
    SyncScale();
    return m_headerHeight;
}

const document::FeedbackRecord* ActivityFeedbackFromResourcesView::Feedback() const {
    Row* row = m_masterView ? m_masterView->GetSelectedRow() : nullptr;
    // No master, no selection, a row that is no activity and an activity without feedback all come
    // out as null, for which callers show the header alone.
    if (!row || !row->IsActivityRow() || !row->GetActivity()) return nullptr;
    return row->GetActivity()->feedback;
}

std::wstring ActivityFeedbackFromResourcesView::Heading(const document::FeedbackRecord& feedback,
                                                        size_t i) const {
    // The index is not checked here; the callers stay below entries.size().
    const document::FeedbackEntry& entry = feedback.entries[i];
    const s_string heading(entry.author.text() + L" - " + entry.date_text.text());
    return DecodeCodePage(heading.text(), detail::TextCodePage(GetDocument()));
}

std::wstring ActivityFeedbackFromResourcesView::Message(const document::FeedbackRecord& feedback,
                                                        size_t i) const {
    // The result is already decoded, which is why it is measured and drawn with code page 0.
    return DecodeCodePage(feedback.entries[i].text.text(), detail::TextCodePage(GetDocument()));
}

float ActivityFeedbackFromResourcesView::MessageHeight(const std::wstring& message) {
    // Relies on the caller having run SyncScale, since both the font and the scale come from it.
    const float s = m_scale;
    return GetCanvas()
        .MeasureTextInRect(kTextWordBreak, *m_messageFont, message, 0, (kBoxLeft + kTextInset) * s,
                           0, (kBoxWidth - 2 * kTextInset) * s, 0)
        .height;
}

float ActivityFeedbackFromResourcesView::GetContentHeight() {
    SyncScale();
    const document::FeedbackRecord* feedback = Feedback();
    if (!feedback) return m_headerHeight;
    // Text is measured on the paint surface; between paints the last figure stands while the
    // same activity's feedback is shown.
    if (!GetCanvas().GetSurface() && m_lastHeight >= 0.0f && m_lastFeedback == feedback) {
        return m_lastHeight;
    }
    const float s = m_scale;
    // This sum has to match the steps of y in Draw, or the scroll range would not fit the boxes.
    // At scale 1, messages 30 and 45 high give 18 + 20, then 30 + 50 and 45 + 50, so 213.
    float height = m_headerHeight + kFirstBoxTop * s;
    for (size_t i = 0; i < feedback->entries.size(); ++i) {
        height += MessageHeight(Message(*feedback, i)) + (kMessageTop + kBoxPadding + kBoxGap) * s;
    }
    // Without a surface the messages measure 0, so such a sum is returned but not kept.
    if (GetCanvas().GetSurface()) {
        m_lastHeight = height;
        m_lastFeedback = feedback;
    }
    return height;
}

void ActivityFeedbackFromResourcesView::Draw(const RectF& client) {
    if (!m_masterView) return;
    SyncScale();
    Canvas& canvas = GetCanvas();
    const float s = m_scale;
    const document::FeedbackRecord* feedback = Feedback();
    if (feedback) {
        float y = m_headerHeight + kFirstBoxTop * s;
        const float textX = (kBoxLeft + kTextInset) * s;
        const float textWidth = (kBoxWidth - 2 * kTextInset) * s;
        for (size_t i = 0; i < feedback->entries.size(); ++i) {
            const std::wstring message = Message(*feedback, i);
            const float h = MessageHeight(message);
            // The box is the message plus 30 at scale 1: 25 above the text for padding and
            // heading, 5 below it.
            canvas.FillRoundRect(Color::Grey230, kBoxLeft * s, y, kBoxWidth * s,
                                 h + (kBoxPadding + kMessageTop) * s);
            canvas.DrawText(*m_headingFont, kTextSingleLine | kTextWordEllipsis, 0,
                            Heading(*feedback, i), textX, y + kBoxPadding * s, textWidth,
                            kHeadingHeight * s);
            // The rectangle reaches through the lower padding, exactly to the bottom edge of the
            // box.
            canvas.DrawText(*m_messageFont, kTextWordBreak, 0, message, textX, y + kMessageTop * s,
                            textWidth, h + kBoxPadding * s);
            y += h + (kBoxPadding + kMessageTop + kBoxGap) * s;
        }
        // After the loop y is the full content height, including the gap under the last box, so it
        // can be kept as GetContentHeight's answer.
        if (canvas.GetSurface()) m_lastHeight = y;
    } else {
        m_lastHeight = m_headerHeight;
    }
    // Kept beside the height so that one activity's figure is not given for another's feedback.
    if (canvas.GetSurface()) m_lastFeedback = feedback;
    DrawHeaderBand(canvas, *m_captionFont, L"Feedback from resources", client.width, m_headerHeight,
                   s);
}

}  // namespace kestrel::view
