#pragma once
// The web host: the screen on the page's <canvas>, keys and mouse from the page. Built
// only for the browser, where the program's blocking loops yield to the page's event loop.
#include "platform/script.h"

// Install the web host; script, if not null, is played first, then the user takes over.
void startWebHost(const Script* script);
