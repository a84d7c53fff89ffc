/*
 * Times how long a made-up activity table takes to repaint through the drawing canvas and its wx
 * surface into an off-screen bitmap, and gives the median in milliseconds. wx is brought up first,
 * because the bitmap, the device context and the fonts depend on it; without a display the result
 * is empty. The fonts and the device context are shared by all paints, while each paint builds its
 * own surface and canvas.
 */
#include "paint_wx.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "views/draw/canvas.h"
#include "views/draw/font.h"
#include "views/draw/wx/wx_surface.h"

namespace kestrel::bench {
namespace {

bool StartWx() {
    if (wxTheApp) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display, so wx is not started in vain.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    static char name[] = "paint_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // The app object has to be in place before wxEntryStart, which would otherwise make a default
    // one of its own.
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

// Cell texts of a plausible activity table: ids, names, dates, durations, percentages.
std::wstring CellText(int row, int column) {
    switch (column % 6) {
        case 0: return L"A" + std::to_wstring(1000 + row * 10);
        case 1: return L"Install and test equipment for area " + std::to_wstring(row % 37);
        case 2: return L"1" + std::to_wstring(row % 9) + L"-Mar-27 08:00";
        case 3: return std::to_wstring(row % 40 + 1) + L"d";
        // Stays within 0% to 100%: row 40 gives 280 % 101, so "78%".
        case 4: return std::to_wstring(row * 7 % 101) + L"%";
        default: return L"Civil works, stage " + std::to_wstring(row % 5);
    }
}

}  // namespace

std::optional<double> PaintWxMs(int rows, int columns) {
    if (!StartWx()) return std::nullopt;
    constexpr float kRowHeight = 20, kColumnWidth = 100, kHeader = 30;
    // 60 rows by 12 columns make 1200 x 1230 pixels. The bitmap is declared before the device
    // context so that it outlives it.
    wxBitmap bitmap(int(kColumnWidth) * columns, int(kHeader + kRowHeight * float(rows)), 24);
    wxMemoryDC dc(bitmap);
    auto font = view::Font::Create(15, view::Color::Black, L"Calibri");
    auto bold = view::Font::Create(15, view::Color::Black, L"Calibri", true);

    // Each paint scrolls the table by one row, so most texts repeat as they do when scrolling.
    auto paint = [&](int firstRow) {
        view::WxSurface surface(dc);
        view::Canvas canvas;
        canvas.SetSurface(&surface);
        const float width = kColumnWidth * float(columns);
        canvas.FillRect(view::Color::White, 0, 0, width, kHeader + kRowHeight * float(rows));
        for (int c = 0; c < columns; ++c) {
            canvas.DrawText(*bold, 0x40025, 0, L"Column " + std::to_wstring(c),
                            kColumnWidth * float(c), 0, kColumnWidth, kHeader);
        }
        for (int r = 0; r < rows; ++r) {
            const float y = kHeader + kRowHeight * float(r);
            for (int c = 0; c < columns; ++c) {
                // The text is inset by 3 on both sides: column 2 runs from 203 to 297.
                canvas.DrawText(*font, c % 6 == 3 || c % 6 == 4 ? 0x40026 : 0x40024, 0,
                                CellText(firstRow + r, c), kColumnWidth * float(c) + 3, y,
                                kColumnWidth - 6, kRowHeight);
            }
            canvas.DrawLine(view::kSolid, view::Color::Grey200, 0, y + kRowHeight - 1, width,
                            y + kRowHeight - 1, 1);
        }
        // Counting from 1 puts each line on its column's last pixel, 99 for the first, so the last
        // one stays inside the bitmap.
        for (int c = 1; c <= columns; ++c) {
            canvas.DrawLine(view::kSolid, view::Color::Grey200, kColumnWidth * float(c) - 1, 0,
                            kColumnWidth * float(c) - 1, kHeader + kRowHeight * float(rows), 1);
        }
    };

    paint(0);  // warm-up: realises the fonts, pens and brushes once
    std::vector<double> times;
    for (int i = 1; i <= 21; ++i) {
        Stopwatch watch;
        paint(i);
        times.push_back(watch.Seconds() * 1000.0);
    }
    std::sort(times.begin(), times.end());
    // With 21 samples this is index 10, the true median, which a few slow paints hardly move.
    return times[times.size() / 2];
}

}  // namespace kestrel::bench
