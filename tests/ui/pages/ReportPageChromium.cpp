// The headless browser the HTML report is checked in, shared with the core's
// report tests: compiled into this executable from the same source.
#include "../../core/job/HeadlessChromium.cpp"
