#pragma once
// The size of the graphics screen in pixels: columns 0 to screenWidth - 1, rows 0 to
// screenHeight - 1.

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
