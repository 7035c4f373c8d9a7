// The program as a web page: the web host with the page's start script, then the program in
// the page's language.
#include "app/mainloop.h"
#include "hosts/web_host.h"
#include "model/state.h"
#include "model/texts.h"

int main() {
  if (!startWebHost()) return 2;
  // The page names only languages the program has; any other name leaves it Russian.
  parseLanguage(pageLanguage(), program.language);
  runProgram();
}
