/*
 * Hands the command line to runHost() and returns its exit code.
 */
#include "host_window.h"

int main(int argc, char **argv)
{
    return runHost(argc, argv);
}
