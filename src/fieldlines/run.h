#pragma once
// The field-line run behind the field-line button.

// Draw the field lines of the placed charges under the Stop button until done, a key or Stop.
void runFieldLines();
