// placeholder: replaced by the subsystem's implementation
#include "platform/script.h"
// Refuses every script without touching the output arguments, ignores events and polls, and plays
// nothing during waits.
bool parseScript(std::string_view, Script&, std::string&) { return false; }
bool loadScript(const std::string&, Script&, std::string&) { return false; }
void deliverScriptEvent(const ScriptLine&) {}
void countScriptPoll(ScriptPlayer&) {}
bool playScriptAtWait(ScriptPlayer&) { return false; }
// True for any player, so a loop that runs until the script finishes ends at once.
bool scriptFinished(const ScriptPlayer&) { return true; }
