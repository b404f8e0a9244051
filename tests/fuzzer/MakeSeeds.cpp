// Writes the large seeds into FOLDER/<target>/, for scripts/fuzz to start from.
//
//   seeds FOLDER

#include "fuzz/Seeds.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: seeds FOLDER\n";
        return 2;
    }

    try
    {
        for (const auto& [target, seeds] : qelo::fuzz::makeLargeSeeds())
        {
            const auto folder = std::filesystem::path (argv[1]) / target;
            std::filesystem::create_directories (folder);

            for (const auto& seed : seeds)
            {
                std::ofstream file (folder / seed.name, std::ios::binary | std::ios::trunc);
                file.write (seed.bytes.data(), (std::streamsize) seed.bytes.size());

                if (! file.flush())
                    throw std::runtime_error ("Could not write " + (folder / seed.name).string());
            }
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 1;
    }

    return 0;
}
