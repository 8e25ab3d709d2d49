// Loses one allocation on purpose: the test run must report it, or leaks in
// the project's own code would pass unseen.
#include <cstdlib>

static void *volatile g_kept;

int main()
{
    g_kept = std::malloc(64);
    g_kept = nullptr;
    return 0;
}
