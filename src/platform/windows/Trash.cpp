// The Recycle Bin, through the shell's file operations.
#include "platform/windows/Win32.h"

#include <shellapi.h>
#include <shlobj.h>

namespace qelo::platform
{
namespace
{
constexpr DWORD recycleQuietly = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NO_CONNECTED_ELEMENTS
                                 | FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE;

/** Holds one reference to a COM object. */
template <typename Interface>
struct Reference
{
    Reference() = default;
    Reference (const Reference&) = delete;
    Reference& operator= (const Reference&) = delete;

    ~Reference()
    {
        if (object != nullptr)
            object->Release();
    }

    Interface* object = nullptr;
};

/** Where there is no Recycle Bin, as on network drives and memory sticks, a quiet operation deletes
    for good. The shell announces that beforehand, and this refuses it. Must outlive the operation. */
class RecycleOrRefuse final : public IFileOperationProgressSink
{
public:
    IFACEMETHODIMP PreDeleteItem (DWORD flags, IShellItem*) override
    {
        return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0 ? S_OK : E_ABORT;
    }

    IFACEMETHODIMP QueryInterface (REFIID id, void** object) override
    {
        const auto isOffered = id == __uuidof(IUnknown) || id == __uuidof(IFileOperationProgressSink);
        *object = isOffered ? static_cast<IFileOperationProgressSink*> (this) : nullptr;
        return isOffered ? S_OK : E_NOINTERFACE;
    }

    IFACEMETHODIMP_ (ULONG) AddRef() override { return 1; }
    IFACEMETHODIMP_ (ULONG) Release() override { return 1; }

    IFACEMETHODIMP StartOperations() override { return S_OK; }
    IFACEMETHODIMP FinishOperations (HRESULT) override { return S_OK; }
    IFACEMETHODIMP PreRenameItem (DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostRenameItem (DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP PreMoveItem (DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostMoveItem (DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    IFACEMETHODIMP PreCopyItem (DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostCopyItem (DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    IFACEMETHODIMP PostDeleteItem (DWORD, IShellItem*, HRESULT, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP PreNewItem (DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostNewItem (DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override
    {
        return S_OK;
    }
    IFACEMETHODIMP UpdateProgress (UINT, UINT) override { return S_OK; }
    IFACEMETHODIMP ResetTimer() override { return S_OK; }
    IFACEMETHODIMP PauseTimer() override { return S_OK; }
    IFACEMETHODIMP ResumeTimer() override { return S_OK; }
};

HRESULT recycle (const Path& file)
{
    RecycleOrRefuse guard;
    Reference<IFileOperation> operation;
    Reference<IShellItem> item;
    BOOL wasAborted = FALSE;

    auto result = CoCreateInstance (__uuidof(FileOperation), nullptr, CLSCTX_ALL, IID_PPV_ARGS (&operation.object));

    if (SUCCEEDED (result))
        result = operation.object->SetOperationFlags (recycleQuietly);

    if (SUCCEEDED (result))
        result = SHCreateItemFromParsingName (file.c_str(), nullptr, IID_PPV_ARGS (&item.object));

    if (SUCCEEDED (result))
        result = operation.object->DeleteItem (item.object, &guard);

    if (SUCCEEDED (result))
        result = operation.object->PerformOperations();

    if (SUCCEEDED (result))
        result = operation.object->GetAnyOperationsAborted (&wasAborted);

    return wasAborted ? E_ABORT : result;
}
} // namespace

std::error_code native::trashFile (const Path& file)
{
    const win32::ComApartment apartment;
    const auto result = SUCCEEDED (apartment.result) ? recycle (Path (file).make_preferred()) : apartment.result;

    if (FAILED (result))
        return win32::errorFromResult (result);

    const auto isStillThere = GetFileAttributesW (file.c_str()) != INVALID_FILE_ATTRIBUTES;
    return isStillThere ? std::make_error_code (std::errc::io_error) : std::error_code();
}
} // namespace qelo::platform
