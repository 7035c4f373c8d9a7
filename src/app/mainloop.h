#pragma once
// The main program and its one event loop.

// The program from its start: title stage, graphics mode, default settings, main loop.
// Never returns; the program ends through endProgram.
[[noreturn]] void runProgram();
// The event loop: rebuilds the screen, then hands clicks to the commands and the placement.
[[noreturn]] void runMainLoop();
