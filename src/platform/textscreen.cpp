// placeholder: replaced by the subsystem's implementation
#include "platform/textscreen.h"
TextScreen textScreen;
void textmode() {}
void window(int, int, int, int) {}
void resizeWindow(int, int, int, int) {}
void clrscr() {}
void gotoxy(int, int) {}
void textcolor(int) {}
void textbackground(int) {}
void writeText(std::string_view) {}
void waitForRetrace() {}
