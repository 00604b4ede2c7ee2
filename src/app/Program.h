#pragma once
// The whole program behind main(): parses the command line, answers --help and
// --version, boots the game and hands over to the benchmark, the headless runner
// or the window. Errors are one line on stderr ("frontline: ...") and exit
// status 2. Tests run the program through here with the arguments a user would
// type, so they exercise exactly what the executable does.
#include <string>
#include <vector>

class Program {
public:
    // `args` without the program's own name; returns the process exit status.
    static int Run(const std::vector<std::string>& args);
};
