#pragma once
namespace efield {

// What the window backend does about errors of the X server that it can bear.

// From now on an X server's BadWindow answer to a message sent to a window that is gone
// is ignored; every other X error goes on to the handler there was before (the X
// library's, which ends the program). Called before SDL starts its video, so that SDL's
// own handler passes errors on to this one and puts it back when SDL shuts down.
//
// SDL wakes its own event wait by sending its window a message over a second connection
// to the X server. When the window is closed, the wake-up that the close message itself
// caused can reach the server only after the window has been destroyed on the first
// connection, so the server answers it with BadWindow; the X library reports that when
// SDL shuts the second connection, and by default ends the program with status 1 instead
// of the status it was ending with. On a busy machine that happened to one close in ten.
void tolerateMessagesToClosedWindows();

}  // namespace efield
