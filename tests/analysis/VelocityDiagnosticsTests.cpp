/*
 * Checks where the diagnostics of a velocity measurement land on disk and how their text report is
 * written, inside a scratch folder that each test makes for itself.
 */
#include "analysis/VelocityPhases.h"
#include "support/Scratch.h"

#include <gmock/gmock.h>

namespace qelo::test
{
namespace
{
TEST (VelocityDiagnostics, EachVerificationGetsANewFolderBesideTheProgramOrUnderDocuments)
{
    ScratchFolder scratch;
    const auto program = scratch / "Program";
    const auto documents = scratch / "Documents";
    ASSERT_TRUE (program.createDirectory());

    const auto first = makeVelocityProbeFolder (program, documents);
    EXPECT_EQ (first.getParentDirectory(), program.getChildFile ("VelocityDiagnostics"));
    EXPECT_TRUE (first.getFileName().startsWith ("Probe-"));
    // The length is the 6 characters of "Probe-" plus 32, so substring (6) leaves just the hex
    // digits.
    EXPECT_EQ (first.getFileName().length(), 6 + 32);
    EXPECT_TRUE (first.getFileName().substring (6).containsOnly ("0123456789abcdef"));
    EXPECT_NE (makeVelocityProbeFolder (program, documents), first);

    // A plain file in place of the program folder cannot hold a child folder, which forces the
    // second choice.
    const auto notAFolder = scratch / "Program file";
    ASSERT_TRUE (notAFolder.create());
    EXPECT_EQ (makeVelocityProbeFolder (notAFolder, documents).getParentDirectory(),
               documents.getChildFile ("VelocityDiagnostics"))
        << "A program installed where it cannot write keeps its diagnostics in Documents.";
}

TEST (VelocityDiagnostics, TheReportHasWindowsLineEndsAndReplacesTheOldOne)
{
    ScratchFolder scratch;
    const auto report = scratch / "Probe/report.txt";
    ASSERT_TRUE (writeVelocityReport (report, "old").wasOk());
    // The input mixes a bare \n with a \r\n. Both must come out as one \r\n, so an existing pair
    // may not grow a second \r.
    ASSERT_TRUE (writeVelocityReport (report, "one\ntwo\r\nthree\n").wasOk());
    EXPECT_EQ (report.loadFileAsString(), "one\r\ntwo\r\nthree\r\n");
}
} // namespace
} // namespace qelo::test
