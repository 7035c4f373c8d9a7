#pragma once
// The web host: the screen on the page's <canvas>, keys and mouse from the page. Built
// only for the browser, where the program's blocking loops yield to the page's event loop.
#include <string>

#include "platform/display.h"
#include "platform/host.h"

// Install the web host, with the probe it shows under the canvas and the SVG picture of
// the screen its "SVG" link and the snaps to .svg files offer. The start script the page
// found, if any, is played first, then the user takes over; a start script with a bad
// line is left out, and the page told.
void startWebHost(DescribePoint describe, DrawVectorPicture svg);
// Show the lesson's task under the canvas, and let the page's Check and Hand in use panel
// (a panel without functions: no task, nothing is shown).
void offerTaskPanel(const TaskPanel& panel);
// Where the page wants the session recorded, "" for nowhere.
std::string pageRecordingPath();
// The name of the language the page speaks ("ru", "en"), as its address chose it.
std::string pageLanguage();
