#pragma once
namespace efield {

// The monitor: the size of the graphics screen in pixels (columns 0 to screenWidth - 1,
// rows 0 to screenHeight - 1), and which of its two screens it shows.

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

enum class VideoMode { text, graphics };
inline VideoMode videoMode = VideoMode::text;  // the screen the monitor shows; set by textmode and initgraph

}  // namespace efield
