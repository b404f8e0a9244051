#include "platform/Fixture.h"

#include <future>

namespace qelo::platform
{
using Outcome = ProcessResult::Outcome;
using Processes = PlatformTest;

TEST_F (Processes, ArgumentsArriveAsTheyAre)
{
    std::vector<std::string> arguments { "echo" };
    std::string expected;

    for (const auto* argument : { u8"plain", u8"", u8"two words", u8"\"quoted\"", u8"C:\\My Plug-ins\\", u8"a\\\\\"b",
                                  u8"\\\\server\\x", u8"tab\tline\n", u8"$(id); `id` & %PATH% | *", u8"Příliš 音 🎹" })
    {
        arguments.push_back (utf8 (argument));
        expected += "[" + arguments.back() + "]";
    }

    const auto program = root / childProgram().filename();
    fs::copy_file (childProgram(), program);

    const auto result = runProcess (program, arguments);
    EXPECT_TRUE (result.succeeded());
    EXPECT_EQ (result.output, expected);
}

TEST_F (Processes, ExitCodesAndCrashesAreToldApart)
{
    for (const auto code : { 0, 12, 127, 139 })
    {
        const auto result = runProcess (childProgram(), { "exit", std::to_string (code) });
        EXPECT_EQ (result.outcome, Outcome::exited);
        EXPECT_EQ (result.exitCode, code);
    }

    EXPECT_EQ (runProcess (childProgram(), { "exit", "-1" }).outcome, Outcome::exited);

    const auto crash = runProcess (childProgram(), { "crash" });
    EXPECT_EQ (crash.outcome, Outcome::crashed);
    EXPECT_EQ (crash.output, "last words");
}

TEST_F (Processes, WhatIsNoProgramDoesNotStart)
{
    for (const auto& program : { root / "missing.exe", root, writeFile (root / "text.exe", "echo hello"), Path() })
    {
        EXPECT_EQ (runProcess (program, {}).outcome, Outcome::notStarted) << toUtf8 (program);
        EXPECT_TRUE (startProgram (program, {})) << toUtf8 (program);
    }
}

TEST_F (Processes, AChildThatReadsGetsNoInput)
{
    EXPECT_EQ (runProcess (childProgram(), { "read" }).output, "nothing");
}

TEST_F (Processes, FloodsAreDrainedAndTheirEndIsKept)
{
    const auto whole = runProcess (childProgram(), { "flood", "3000000" });
    EXPECT_TRUE (whole.succeeded());
    EXPECT_TRUE (whole.output == std::string (3'000'000, 'x') + "END") << whole.output.size();

    EXPECT_EQ (runProcess (childProgram(), { "flood", "1000000" }, { .outputLimit = 5 }).output, "xxEND");
}

TEST_F (Processes, TimeoutStopsASilentChildAndANoisyOne)
{
    for (const auto* behaviour : { "hang", "flood-forever" })
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ (runProcess (childProgram(), { behaviour }, { .timeout = 200ms }).outcome, Outcome::timedOut);
        EXPECT_GE (std::chrono::steady_clock::now() - start, 200ms);
    }
}

TEST_F (Processes, CancellingComesBeforeTheTimeout)
{
    EXPECT_EQ (runProcess (childProgram(), { "hang" }, { .timeout = 0ms, .shouldCancel = [] { return true; } }).outcome,
               Outcome::cancelled);
}

TEST_F (Processes, ACancelledChildIsDeadAndItsLockIsFree)
{
    const auto note = root / "note";
    const auto onceItHoldsTheLock = [&] { return readFile (note) == "held" && ! NamedLock::tryAcquire ("alive"); };
    const auto result =
        runProcess (childProgram(), { "hold", toUtf8 (root), toUtf8 (note) }, { .shouldCancel = onceItHoldsTheLock });

    EXPECT_EQ (result.outcome, Outcome::cancelled);
    EXPECT_EQ (result.output, "holding");
    EXPECT_TRUE (NamedLock::tryAcquire ("alive"));
}

TEST_F (Processes, AGrandchildNeitherHoldsUpTheResultNorSurvives)
{
    EXPECT_TRUE (runProcess (childProgram(), { "grandchild", toUtf8 (root), toUtf8 (root / "note") }).succeeded());
    EXPECT_EQ (readFile (root / "note"), "held");
    EXPECT_TRUE (NamedLock::tryAcquire ("alive"));
}

TEST_F (Processes, SeveralRunAtOnceWithoutMixing)
{
    std::vector<std::future<ProcessResult>> runs;

    for (int i = 0; i < 6; ++i)
        runs.push_back (std::async (std::launch::async,
                                    [i] {
                                        return runProcess (childProgram(), { "echo", std::to_string (i) });
                                    }));

    for (int i = 0; auto& run : runs)
        EXPECT_EQ (run.get().output, "[" + std::to_string (i++) + "]");
}

TEST_F (Processes, StartProgramPassesItsArguments)
{
    const auto text = "C:\\Update \"cache\"\\";

    EXPECT_FALSE (startProgram (childProgram(), { "note", toUtf8 (root / "note"), text }));
    EXPECT_TRUE (eventually ([&] { return readFile (root / "note") == text; }));
}
} // namespace qelo::platform
