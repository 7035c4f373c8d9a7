// placeholder: replaced by the subsystem's implementation
#include "shell/title.h"
int8_t shineOffset[26];
void showTitleScreen() {}
void playShine(int, int, int, int, int) {}
void runTitleStage() {}
