// The program as a web page: the web host with the page's start script, then the program.
#include "app/mainloop.h"
#include "hosts/web_host.h"

int main() {
  if (!startWebHost()) return 2;
  runProgram();
}
