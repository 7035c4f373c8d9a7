#include "model/state.h"

ProgramState program;
