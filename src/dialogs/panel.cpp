// placeholder: replaced by the subsystem's implementation
#include "dialogs/panel.h"
bool hitsRect(const Rect& r, int x, int y) { return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2; }
void drawDialogPanel(int, int, int, int) {}
int waitForButtonClick(const Rect*, int) { return 0; }
