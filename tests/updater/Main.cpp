// Stands in for the updater: writes each argument it was given on a line of its own to the file that
// STAND_IN_UPDATER_OUTPUT names, and exits.

#include <cstdlib>
#include <fstream>

int main (int argc, char** argv)
{
    const char* output = std::getenv ("STAND_IN_UPDATER_OUTPUT");

    if (output == nullptr)
        return 2;

    {
        std::ofstream file (std::string (output) + ".part", std::ios::binary);

        for (int i = 1; i < argc; ++i)
            file << argv[i] << '\n';
    }

    // Whole or not at all, so that the test never reads half of it.
    return std::rename ((std::string (output) + ".part").c_str(), output) == 0 ? 0 : 3;
}
