#pragma once
// The process-wide display scale: screen pixels per inch / 96. Views multiply every base size by
// it; the host replaces it with the print scale while a page is drawn. UI thread only.
namespace kestrel::view {

/// 1.0 until the frame sets it.
float GetDisplayScale() noexcept;
/// Values that are not positive and finite are ignored, so no size ever becomes 0 or NaN.
void SetDisplayScale(float scale) noexcept;

}  // namespace kestrel::view
