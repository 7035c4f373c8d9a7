#include "model/state.h"

ProgramState program;

const TextTable& texts() { return textsOf(program.language); }
