#pragma once
// The web host: the screen on the page's <canvas>, keys and mouse from the page. Built
// only for the browser, where the program's blocking loops yield to the page's event loop.
#include <string>

// Install the web host. The start script the page fetched, if any, is played first, then
// the user takes over; false when that script has a bad line (the page is told).
bool startWebHost();
// The name of the language the page speaks ("ru", "en"), as its address chose it.
std::string pageLanguage();
