#pragma once
// The display scale of this process: screen pixels per inch / 96, read once when the main window
// is made. Views multiply their sizes by it.
namespace kestrel::app {

float GetDisplayScale();
/// Takes a scale; anything not a positive finite number counts as 1.
void SetDisplayScale(float scale);

}  // namespace kestrel::app
