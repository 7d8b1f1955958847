// The program's entry point: parses the command line and runs the game or a script.
#include "app/Program.h"

int main(int argc, char** argv) { return fq::RunProgram(argc, argv); }
