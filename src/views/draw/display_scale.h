#pragma once
// The process-wide display scale: screen pixels per inch / 96. Views multiply their unscaled
// sizes by it; printing replaces it while a page is drawn.

namespace kestrel::view {

/// The current scale (1 until set).
float GetDisplayScale() noexcept;
/// Sets the scale; a value that is not a positive finite number leaves 1.
void SetDisplayScale(float scale) noexcept;

/// Replaces the scale for a scope (a print page, a test) and puts the old one back.
class ScopedDisplayScale {
public:
    explicit ScopedDisplayScale(float scale) noexcept : m_saved(GetDisplayScale()) {
        SetDisplayScale(scale);
    }
    ~ScopedDisplayScale() { SetDisplayScale(m_saved); }
    ScopedDisplayScale(const ScopedDisplayScale&) = delete;
    ScopedDisplayScale& operator=(const ScopedDisplayScale&) = delete;

private:
    float m_saved;
};

}  // namespace kestrel::view
