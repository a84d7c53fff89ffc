#pragma once
// A text style of a view: size, face, weight and style flags, its default colour, and the
// platform-neutral font description that back ends realise.
#include <cstdint>
#include <memory>
#include <string>

#include "layouts/draw_types.h"  // Color

namespace kestrel::view {

/// What a back end needs to realise a font; kept in step with the Font that owns it.
struct FontDescription {
    static constexpr size_t kMaxFaceLength = 15;

    int32_t height = 0;  ///< cell height in device units (internal leading included)
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;  ///< 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 6;
    uint8_t pitchAndFamily = 0x20;
    std::wstring faceName;  ///< at most kMaxFaceLength characters

    bool operator==(const FontDescription&) const = default;
};

/// The face every view draws its text in; the wx back end draws it with a metric-compatible
/// free face where the system lacks it.
inline constexpr wchar_t kViewFace[] = L"Calibri";

class Font {
public:
    Font(int size, Color color, std::wstring faceName, bool bold, bool italic, bool underline,
         bool strikeOut);

    /// A new font, owned by the view that asks for it.
    static std::unique_ptr<Font> Create(int size, Color color, const std::wstring& faceName,
                                        bool bold = false, bool italic = false,
                                        bool underline = false, bool strikeOut = false);

    /// Brings the description in line with size, flags and face name.
    void UpdateLogFont();
    const FontDescription& GetDescription() const noexcept { return m_description; }

    /// The default colour of Canvas::DrawText; the description is unaffected.
    Color GetColor() const noexcept { return m_color; }
    void SetColor(Color color) noexcept { m_color = color; }

    int GetSize() const noexcept { return m_size; }
    /// Changes the size and the description's height together (views do this when the display
    /// scale changes instead of making a new font).
    void SetSize(int size) noexcept {
        m_size = size;
        m_description.height = size;
    }
    const std::wstring& GetFaceName() const noexcept { return m_faceName; }
    bool IsBold() const noexcept { return m_bold != 0; }
    bool IsItalic() const noexcept { return m_italic != 0; }
    bool IsUnderline() const noexcept { return m_underline != 0; }
    bool IsStrikeOut() const noexcept { return m_strikeOut != 0; }

private:
    FontDescription m_description;
    Color m_color;
    uint8_t m_italic = 0;
    uint8_t m_underline = 0;
    uint8_t m_strikeOut = 0;
    uint8_t m_bold = 0;
    int m_size = 0;
    std::wstring m_faceName;
};

}  // namespace kestrel::view
