/*
 * Entry point: hands the arguments to RunProgram and returns its result.
 */
#include "ui/frame/program_entry.h"

int main(int argc, char* argv[])
{
    return rabesko::RunProgram(argc, argv);
}
