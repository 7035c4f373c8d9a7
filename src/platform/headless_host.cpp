// placeholder: replaced by the subsystem's implementation
#include "platform/headless_host.h"
void startHeadlessHost(const Script&, HeadlessEnd) {}
long headlessPollsSinceDelivery() { return 0; }
