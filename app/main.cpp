// Program entry: the command line says where the program works; the exit code is its only
// result.
#include "app/program_arguments.h"

int main(int argc, char** argv) {
    return RunWithArguments(argc, argv);
}
