// The other process of the platform tests. Its first argument says how it is to behave, or misbehave.
#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace
{
using namespace qelo::platform;
using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

void print (const std::string& text, std::FILE* stream = stdout)
{
    std::fwrite (text.data(), 1, text.size(), stream);
    std::fflush (stream);
}

/** Long enough for any test, yet a failed one leaves nothing behind for good. */
void hang()
{
    std::signal (SIGTERM, SIG_IGN);
    std::this_thread::sleep_for (10min);
}

void crash()
{
#ifdef _WIN32
    RaiseException (EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    std::raise (SIGKILL); // The sanitizers would turn a real fault into an exit code.
#endif
}

/** The file appears whole, so that a test can wait for it. */
void leaveNote (const std::string& path, const std::string& text)
{
    const auto draft = fromUtf8 (path + ".draft");
    std::ofstream (draft, std::ios::binary) << text;

    if (replaceFile (draft, fromUtf8 (path)))
        std::exit (1);
}

/** Takes the lock "alive" under the root `arguments[0]` and says so in the note `arguments[1]`.
    That lock is how tests see, on any system, whether this process still lives. */
void holdLock (const Arguments& arguments)
{
    redirectUserFolders (fromUtf8 (arguments.at (0)));
    const auto lock = NamedLock::tryAcquire ("alive");
    print ("holding");
    leaveNote (arguments.at (1), lock != nullptr ? "held" : "refused");
    hang();
}

void leaveGrandchild (const Arguments& arguments)
{
#ifdef _WIN32
    if (startProgram (siblingProgram ("platform_test_child"), { "hold", arguments.at (0), arguments.at (1) }))
        std::exit (1);
#else
    if (fork() == 0)
        return holdLock (arguments);
#endif

    while (! std::filesystem::exists (fromUtf8 (arguments.at (1))))
        std::this_thread::sleep_for (2ms);
}

std::string bracketed (const Arguments& arguments)
{
    std::string text;

    for (const auto& argument : arguments)
        text += "[" + argument + "]";

    return text;
}

void flood (const Arguments& arguments)
{
    const std::string filler (std::stoul (arguments.at (0)), 'x');
    print (filler, stderr);
    print (filler + "END");
}

void floodForever (const Arguments&)
{
    for (const std::string filler (4096, 'x'); ! std::ferror (stdout);)
        print (filler);
}

int run (const Arguments& commandLine)
{
    const std::map<std::string, void (*) (const Arguments&)> behaviours {
        { "echo", [] (const Arguments& arguments) { print (bracketed (arguments)); } },
        { "note", [] (const Arguments& arguments) { leaveNote (arguments.at (0), arguments.at (1)); } },
        { "exit", [] (const Arguments& arguments) { std::exit (std::stoi (arguments.at (0))); } },
        { "read", [] (const Arguments&) { print (std::getchar() == EOF ? "nothing" : "something"); } },
        { "folder", [] (const Arguments& arguments)
          { print (toUtf8 (userFolderPath (UserFolder (std::stoi (arguments.at (0)))))); } },
        { "hang", [] (const Arguments&) { hang(); } },
        { "crash", [] (const Arguments&) { print ("last words"), crash(); } },
        { "flood", flood },
        { "flood-forever", floodForever },
        { "hold", holdLock },
        { "grandchild", leaveGrandchild }
    };

    behaviours.at (commandLine.at (1)) ({ commandLine.begin() + 2, commandLine.end() });
    return 0;
}
} // namespace

#ifdef _WIN32
int wmain (int count, wchar_t** words)
{
    _setmode (_fileno (stdout), _O_BINARY);
    Arguments commandLine;

    for (int i = 0; i < count; ++i)
        commandLine.push_back (toUtf8 (words[i]));

    return run (commandLine);
}
#else
int main (int count, char** words)
{
    return run ({ words, words + count });
}
#endif
