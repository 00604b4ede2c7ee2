// frontline: the executable. Everything it does lives in Program, which the
// tests run too.
#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    return Program::Run(std::vector<std::string>(argv + 1, argv + argc));
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and the desktop bus keep allocations until the process ends;
// leak reports from them would drown ours. The unit tests keep leak checking.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif
