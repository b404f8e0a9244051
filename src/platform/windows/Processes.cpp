#include "platform/windows/Win32.h"

#include <algorithm>
#include <array>

namespace qelo::platform
{
namespace
{
using win32::Handle;
using Outcome = ProcessResult::Outcome;

/** The pipe is polled, so it has to hold all that a talkative child writes between two polls. */
constexpr DWORD pipeBytes = 1024 * 1024;

/** ERROR_ELEVATION_REQUIRED, which not every compiler's headers have. */
constexpr DWORD elevationRequired = 740;

/** A program splits its own command line. There, backslashes are special only before a quote. */
std::wstring quotedArgument (const std::wstring& argument)
{
    if (! argument.empty() && argument.find_first_of (L" \t\n\v\"") == argument.npos)
        return argument;

    std::wstring result = L"\"";
    std::size_t backslashes = 0;

    for (const auto character : argument)
    {
        if (character == L'"')
            result.append (backslashes + 1, L'\\');

        backslashes = character == L'\\' ? backslashes + 1 : 0;
        result += character;
    }

    return result.append (backslashes, L'\\') + L'"';
}

std::wstring parameterText (const std::vector<std::string>& arguments)
{
    std::wstring text;

    for (const auto& argument : arguments)
        text += (text.empty() ? L"" : L" ") + quotedArgument (win32::wide (argument));

    return text;
}

struct Process
{
    std::error_code error;
    Handle process, mainThread;
};

Process createProcess (const Path& program, const std::vector<std::string>& arguments, DWORD flags,
                       STARTUPINFOW& startup)
{
    auto commandLine = L"\"" + program.native() + L"\" " + parameterText (arguments);
    const BOOL inheritsHandles = (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
    PROCESS_INFORMATION info {};

    const auto started = CreateProcessW (program.c_str(), commandLine.data(), nullptr, nullptr, inheritsHandles,
                                         flags | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);

    return { started ? std::error_code() : win32::lastError(), Handle (info.hProcess), Handle (info.hThread) };
}

/** The child inherits nothing but its standard handles, so that it cannot keep a sibling's pipe open. */
Process createSuspended (const Path& program, const std::vector<std::string>& arguments, const Handle& output)
{
    const Handle nowhere (CreateFileW (L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    std::array<HANDLE, 2> inherited { output.get(), nowhere.get() };

    for (const auto handle : inherited)
        SetHandleInformation (handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList (nullptr, 1, 0, &listBytes);
    std::vector<std::byte> listStorage (listBytes);

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof (startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = startup.StartupInfo.hStdError = nowhere.get();
    startup.StartupInfo.hStdOutput = output.get();
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST> (listStorage.data());

    if (! InitializeProcThreadAttributeList (startup.lpAttributeList, 1, 0, &listBytes))
        return { win32::lastError() };

    auto result =
        UpdateProcThreadAttribute (startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                   sizeof (inherited), nullptr, nullptr)
            ? createProcess (program, arguments, CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, startup.StartupInfo)
            : Process { win32::lastError() };

    DeleteProcThreadAttributeList (startup.lpAttributeList);
    return result;
}

/** Its members die with this process, and a crash among them shows no dialog. */
Handle createJob()
{
    Handle job (CreateJobObjectW (nullptr, nullptr));

    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;

    if (! job.isOpen()
        || ! SetInformationJobObject (job.get(), JobObjectExtendedLimitInformation, &limits, sizeof (limits)))
        return Handle();

    return job;
}

/** A crashed process has its exception for an exit code: the system's errors start with 0xC,
    those that a language's run time raises with 0xE. */
bool isExceptionCode (DWORD code)
{
    const auto firstDigit = code >> 28;
    return firstDigit == 0xC || firstDigit == 0xE || code == static_cast<DWORD> (EXCEPTION_BREAKPOINT);
}

/** A program in a job of its own, which everything it starts inherits. */
class ProcessJob final : public native::Child
{
public:
    ProcessJob (Handle itsJob, Handle itsProcess, Handle outputPipe)
        : job (std::move (itsJob)), process (std::move (itsProcess)), output (std::move (outputPipe))
    {
    }

    ~ProcessJob() override { stop(); }

    std::string_view read (std::chrono::milliseconds patience) override
    {
        DWORD available = 0, count = 0;

        if (PeekNamedPipe (output.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0
            && ReadFile (output.get(), buffer.data(), std::min (available, static_cast<DWORD> (buffer.size())), &count,
                         nullptr))
            return { buffer.data(), count };

        WaitForSingleObject (process.get(), static_cast<DWORD> (patience.count()));
        return {};
    }

    std::optional<ProcessResult> ending() override
    {
        if (WaitForSingleObject (process.get(), 0) == WAIT_TIMEOUT)
            return std::nullopt;

        if (DWORD code = 0; GetExitCodeProcess (process.get(), &code) && ! isExceptionCode (code))
            return ProcessResult { Outcome::exited, static_cast<int> (code) };

        return ProcessResult { Outcome::crashed };
    }

    void stop() override
    {
        if (std::exchange (stopped, true))
            return;

        TerminateJobObject (job.get(), ERROR_PROCESS_ABORTED);
        native::waitFor (native::longestWaitForDeath, [this] { return ending() && ! hasLiveMembers(); });
    }

private:
    bool hasLiveMembers() const
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION members {};
        QueryInformationJobObject (job.get(), JobObjectBasicAccountingInformation, &members, sizeof (members), nullptr);
        return members.ActiveProcesses > 0;
    }

    Handle job, process, output;
    bool stopped = false;
    std::array<char, native::pipeChunkBytes> buffer;
};
} // namespace

std::unique_ptr<native::Child> native::Child::start (const Path& program, const std::vector<std::string>& arguments)
{
    auto job = createJob();
    HANDLE readHandle = nullptr, writeHandle = nullptr;

    if (! job.isOpen() || ! CreatePipe (&readHandle, &writeHandle, nullptr, pipeBytes))
        return nullptr;

    Handle readEnd (readHandle);
    const Handle writeEnd (writeHandle);

    // It must not run, and perhaps start others, before it is in the job.
    auto child = createSuspended (program, arguments, writeEnd);

    if (child.error)
        return nullptr;

    if (! AssignProcessToJobObject (job.get(), child.process.get())
        || ResumeThread (child.mainThread.get()) == static_cast<DWORD> (-1))
    {
        TerminateProcess (child.process.get(), ERROR_PROCESS_ABORTED);
        return nullptr;
    }

    return std::make_unique<ProcessJob> (std::move (job), std::move (child.process), std::move (readEnd));
}

std::error_code startProgram (const Path& program, const std::vector<std::string>& arguments)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);

    // Whoever started us may have put us in a job that dies with us, and may forbid leaving it.
    auto error = createProcess (program, arguments, CREATE_BREAKAWAY_FROM_JOB, startup).error;

    if (error == std::errc::permission_denied)
        error = createProcess (program, arguments, 0, startup).error;

    // Only the shell can ask the user to let a program run as administrator.
    if (error == win32::errorFrom (elevationRequired))
        return win32::shellOpen (program, parameterText (arguments));

    return error;
}

int currentProcessId()
{
    return static_cast<int> (GetCurrentProcessId());
}
} // namespace qelo::platform
