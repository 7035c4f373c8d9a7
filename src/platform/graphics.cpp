// placeholder: replaced by the subsystem's implementation
#include "platform/graphics.h"
Surface surface;
const uint32_t paletteRgb[16] = {};
void initgraph() {}
void setcolor(int) {}
int getcolor() { return 0; }
void setfillstyle(int, int) {}
void setlinestyle(int, unsigned, int) {}
void bar(int, int, int, int) {}
void rectangle(int, int, int, int) {}
void line(int, int, int, int) {}
void putpixel(int, int, int) {}
int getpixel(int, int) { return 0; }
void circle(int, int, int) {}
void floodfill(int, int, int) {}
void outtextxy(int, int, std::string_view) {}
