#pragma once
// The colours and rectangles that layouts store for the views to draw with: group-band colours,
// Gantt bar parts and the column rectangles of the last painting.
#include <cstdint>

namespace kestrel::view {

/// A float point in content pixels.
struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    constexpr bool operator==(const PointF&) const noexcept = default;
};

/// An integer rectangle: right and bottom are one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const Rect&) const noexcept = default;
};

/// Truncates toward zero. Coordinates far outside any device (and NaN) are clamped, so a
/// wild value from a file can never overflow the integer arithmetic that follows.
constexpr int TruncToInt(double v) noexcept {
    constexpr double kLimit = 1 << 29;
    if (!(v == v)) return 0;
    if (v > kLimit) return int(kLimit);
    if (v < -kLimit) return -int(kLimit);
    return int(v);
}

/// Four bytes in the order red, green, blue, alpha (255 = opaque).
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    /// An opaque colour from a 0x00BBGGRR number; bits 24-31 are ignored.
    static constexpr Color FromColorRef(uint32_t ref) noexcept {
        return {uint8_t(ref & 0xFF), uint8_t((ref >> 8) & 0xFF), uint8_t((ref >> 16) & 0xFF), 255};
    }
    /// 0x00BBGGRR: the alpha is dropped.
    constexpr uint32_t ToColorRef() const noexcept {
        return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
    }
    /// The four bytes read as one little-endian number (opaque black is 0xFF000000).
    constexpr uint32_t ToUint32() const noexcept { return ToColorRef() | uint32_t(alpha) << 24; }
    constexpr bool operator==(const Color&) const noexcept = default;

    static const Color White;
    static const Color Black;
    static const Color Grey50;
    static const Color Grey100;
    static const Color Grey200;
    static const Color Grey230;
    static const Color Grey240;
    static const Color SkyBlue;
    static const Color Blue;
    static const Color PaleBlue;
    static const Color Red;
};

inline constexpr Color Color::White{255, 255, 255, 255};
inline constexpr Color Color::Black{0, 0, 0, 255};
inline constexpr Color Color::Grey50{50, 50, 50, 255};
inline constexpr Color Color::Grey100{100, 100, 100, 255};
inline constexpr Color Color::Grey200{200, 200, 200, 255};
inline constexpr Color Color::Grey230{230, 230, 230, 255};
inline constexpr Color Color::Grey240{240, 240, 240, 255};
inline constexpr Color Color::SkyBlue{51, 153, 255, 255};
inline constexpr Color Color::Blue{0, 128, 250, 255};
inline constexpr Color Color::PaleBlue{121, 188, 255, 255};
inline constexpr Color Color::Red{213, 0, 0, 255};

/// A float rectangle in content pixels.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    using Point = PointF;
    constexpr void SetEmpty() noexcept { x = y = width = height = 0.0f; }
    constexpr PointF GetTopRight() const noexcept { return {x + width, y}; }
    constexpr PointF GetCenter() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
    /// {trunc(x), trunc(y), trunc(x + width), trunc(y + height)}.
    constexpr Rect ToRect() const noexcept {
        return {TruncToInt(x), TruncToInt(y), TruncToInt(x + width), TruncToInt(y + height)};
    }
    constexpr bool operator==(const RectF&) const noexcept = default;
};

}  // namespace kestrel::view
