// Emberfield: the program's entry point.
#include <iostream>

#include "app/root/CommandLine.h"
#include "app/root/Program.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseCommandLine(argc, argv, error);
    // A bad command line wins over --help: usage then goes to the error stream with status 2,
    // while plain --help prints to standard output and succeeds.
    if (!options) {
        std::cerr << "emberfield: " << error << "\n" << UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    return RunProgram(*options, argc > 0 ? argv[0] : nullptr);
}
