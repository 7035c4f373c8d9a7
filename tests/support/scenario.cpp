// placeholder: replaced by the subsystem's implementation
#include "scenario.h"
void resetProgramState() {}
ScenarioResult runScenario(const std::string&) { return {}; }
ScenarioResult runScripted(const std::string&, const std::function<void()>&) { return {}; }
::testing::AssertionResult matchesGolden(const std::string&) { return ::testing::AssertionFailure() << "not built"; }
