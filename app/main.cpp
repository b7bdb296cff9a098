// Program entry: no command line is read; the exit code is the program's only result.
#include "app/program.h"

int main() {
    return RunProgram();
}
