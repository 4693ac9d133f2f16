// The korvel executable: options, then one run of the game.

#include <iostream>

#include "main/App.h"

#ifndef KORVEL_VERSION
// Stands in when the build defines no version.
#define KORVEL_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = korvel::Options::Parse(args, error);
    if (!options) {
        std::cerr << "korvel: " << error << "\n" << korvel::Options::Usage();
        return 2;
    }
    // Tested only after the whole command line has parsed, so a bad option beside --help still
    // exits with 2; with --version also given, help wins.
    if (options->help) {
        std::cout << korvel::Options::Usage();
        return 0;
    }
    if (options->version) {
        std::cout << "korvel " << KORVEL_VERSION << "\n";
        return 0;
    }
    return korvel::App(*options).Run();
}
