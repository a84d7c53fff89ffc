/*
 * Draws single connectors through a Canvas onto a recording surface and compares the recorded
 * text, so a change of one unit in a route or arrowhead fails. Chosen cases spell out the route
 * for each relationship type, then the effect of the display scale and the origin. A last sweep
 * compares a grid of positions with a golden file.
 */
#include <gtest/gtest.h>

#include "views/draw/canvas.h"
#include "views/draw/display_scale.h"
#include "views/golden_test_support.h"
#include "views/draw/recording_surface.h"

namespace kestrel::view {
namespace {

// Uses a new surface and canvas for each call, so the dump holds this connector alone and no
// origin carries over from an earlier one.
std::string Connector(int type, float x1, float y1, float x2, float y2, int originX = 0,
                      int originY = 0) {
    RecordingSurface surface;
    Canvas canvas;
    canvas.SetSurface(&surface);
    canvas.SetOrigin(originX, originY);
    canvas.DrawConnector(type, Color::Grey50, x1, y1, x2, y2);
    return surface.Dump();
}

TEST(DrawConnector, Routes) {
    struct Case {
        const char* name;
        int type;
        float x2, y2;
        std::string drawn;
    };
    const std::string pen = "pen 50,50,50 w1";
    // Each route starts at (100,20). At scale 1 the last turn lies 12 units from the successor's
    // end: for type 1 to x 150 that is 138, right of the start, so one turn is enough. To x 110 it
    // is 98, left of the start, so the line first leaves the row by 9 units, down to 29 or up to
    // 11. The arrow's tip stops 2 units short of the end. A type outside 0 to 3 draws nothing.
    const Case cases[] = {
        {"finish to start, room to turn", 1, 150, 60,
         "polyline " + pen + " (100,20) (138,20) (138,60) (150,60)\n"
         "polygon fill 50,50,50 " + pen + " (148,60) (143,57) (143,63)\n"},
        {"finish to start, doubling back", 1, 110, 60,
         "polyline " + pen + " (100,20) (100,29) (98,29) (98,60) (110,60)\n"
         "polygon fill 50,50,50 " + pen + " (108,60) (103,57) (103,63)\n"},
        {"finish to start, successor above", 1, 110, 0,
         "polyline " + pen + " (100,20) (100,11) (98,11) (98,0) (110,0)\n"
         "polygon fill 50,50,50 " + pen + " (108,0) (103,-3) (103,3)\n"},
        {"finish to finish, straight down", 0, 150, 60,
         "polyline " + pen + " (100,20) (162,20) (162,60) (150,60)\n"
         "polygon fill 50,50,50 " + pen + " (152,60) (157,57) (157,63)\n"},
        {"start to finish, far right", 2, 400, 60,
         "polyline " + pen + " (100,20) (100,29) (412,29) (412,60) (400,60)\n"
         "polygon fill 50,50,50 " + pen + " (402,60) (407,57) (407,63)\n"},
        {"start to start, vertical first", 3, 150, 60,
         "polyline " + pen + " (100,20) (100,60) (150,60)\n"
         "polygon fill 50,50,50 " + pen + " (148,60) (143,57) (143,63)\n"},
        {"start to start, close", 3, 105, 60,
         "polyline " + pen + " (100,20) (93,20) (93,60) (105,60)\n"
         "polygon fill 50,50,50 " + pen + " (103,60) (98,57) (98,63)\n"},
        {"unknown type", 4, 150, 60, ""},
        {"negative type", -1, 150, 60, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Connector(c.type, 100, 20, c.x2, c.y2), c.drawn);
    }
    // Finish to finish with the predecessor well right of the successor: down, then left.
    EXPECT_EQ(Connector(0, 200, 20, 150, 60),
              "polyline " + pen + " (200,20) (200,60) (150,60)\n"
              "polygon fill 50,50,50 " + pen + " (152,60) (157,57) (157,63)\n");
}

TEST(DrawConnector, ScaleAndOrigin) {
    ScopedDisplayScale scale(1.5f);  // offset 18, detour 13, arrow 7.5 long and 9 high
    // The turn is at 150 - 18 = 132. The arrow's tip is 3 units short of the end, at 147, and its
    // back at 147 - 7.5 = 139.5, cut to 139.
    EXPECT_EQ(Connector(1, 100, 20, 150, 60),
              "polyline pen 50,50,50 w1 (100,20) (132,20) (132,60) (150,60)\n"
              "polygon fill 50,50,50 pen 50,50,50 w1 (147,60) (139,55) (139,64)\n");
    // The detour is 9 * 1.5 = 13.5 before truncation, so the line runs across at 33.5, cut to 33.
    EXPECT_EQ(Connector(1, 100, 20, 110, 60),
              "polyline pen 50,50,50 w1 (100,20) (100,33) (92,33) (92,60) (110,60)\n"
              "polygon fill 50,50,50 pen 50,50,50 w1 (107,60) (99,55) (99,64)\n");
    // The route truncates and then subtracts the origin; the arrowhead subtracts first.
    EXPECT_EQ(Connector(3, 100.5f, 20.5f, 150.5f, 60.5f, 1, 1),
              "polyline pen 50,50,50 w1 (99,19) (99,59) (149,59)\n"
              "polygon fill 50,50,50 pen 50,50,50 w1 (146,59) (139,55) (139,64)\n");
}

// Every type and both routes of each, at scale 1 and 1.5, with the successor below and above.
TEST(DrawConnector, AllRoutesGolden) {
    std::string recorded;
    for (float scale : {1.0f, 1.5f}) {
        ScopedDisplayScale scoped(scale);
        for (int type = 0; type < 4; ++type) {
            // At scale 1 a type 1 link turns at 99 for 111 and at 101 for 113, one on each side of
            // the start at 100, so both routes are recorded close to where they switch.
            for (float x2 : {40.0f, 100.0f, 111.0f, 113.0f, 300.0f}) {
                for (float y2 : {60.0f, 20.0f, 0.0f}) {
                    // The golden file holds these labels too, so changing their wording or the
                    // order of the loops changes the expected text. The scale is cut to three
                    // characters, "1.0" or "1.5".
                    recorded += "scale " + std::to_string(scale).substr(0, 3) + " type " +
                                std::to_string(type) + " to " + std::to_string(int(x2)) + "," +
                                std::to_string(int(y2)) + "\n";
                    recorded += Connector(type, 100, 20, x2, y2, 10, 5);
                }
            }
        }
    }
    testing::ExpectGolden("draw/connector_routes.txt", recorded);
}

}  // namespace
}  // namespace kestrel::view
