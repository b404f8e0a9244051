#include "platform/Native.h"

#include <algorithm>
#include <limits>

namespace qelo::platform
{
namespace fs = std::filesystem;

Path native::normalised (const Path& path)
{
    std::error_code error;
    const auto absolute = fs::absolute (path, error);
    auto result = fs::weakly_canonical (absolute, error);

    if (error)
        result = absolute.lexically_normal();

    return result.has_filename() ? result : result.parent_path();
}

Path native::nearestExisting (const Path& path)
{
    std::error_code ignored;
    auto candidate = path.empty() ? path : fs::absolute (path, ignored);

    while (! fs::exists (candidate, ignored))
    {
        if (! candidate.has_relative_path())
            return {};

        candidate = candidate.parent_path();
    }

    return candidate;
}

std::error_code native::flushWithContents (const Path& path)
{
    std::error_code error;
    const auto type = fs::symlink_status (path, error).type();

    if (type == fs::file_type::directory)
        for (fs::directory_iterator entry (path, error), end; ! error && entry != end; entry.increment (error))
            if (const auto failure = flushWithContents (entry->path()))
                return failure;

    if (error || (type != fs::file_type::regular && type != fs::file_type::directory))
        return error;

    return flushToDisk (path);
}

std::int64_t native::toNanoseconds (std::int64_t seconds, std::int64_t nanoseconds)
{
    constexpr std::int64_t perSecond = 1'000'000'000;
    constexpr auto mostSeconds = std::numeric_limits<std::int64_t>::max() / perSecond - 1;

    return std::clamp (seconds, -mostSeconds, mostSeconds) * perSecond + nanoseconds;
}

std::string native::fingerprint (std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325; // 64-bit FNV-1a

    for (const auto character : text)
        hash = (hash ^ static_cast<unsigned char> (character)) * 0x100000001b3;

    std::string digits;

    for (int shift = 60; shift >= 0; shift -= 4)
        digits += "0123456789abcdef"[(hash >> shift) & 0xf];

    return digits;
}

std::optional<std::uint64_t> freeSpace (const Path& path)
{
    const auto existing = native::nearestExisting (path);

    if (existing.empty())
        return std::nullopt;

    std::error_code error;
    const auto available = fs::space (existing, error).available;

    if (error || available == static_cast<std::uintmax_t> (-1))
        return std::nullopt;

    return available;
}

std::error_code moveToTrash (const Path& file)
{
    std::error_code error;
    const auto type = fs::symlink_status (file, error).type();

    if (type == fs::file_type::not_found)
        return std::make_error_code (std::errc::no_such_file_or_directory);

    if (type == fs::file_type::directory)
        return std::make_error_code (std::errc::is_a_directory);

    // Only the folder is resolved: of a link, the link goes to the trash and not what it leads to.
    const auto absolute = error ? Path() : fs::absolute (file, error);
    return error ? error : native::trashFile (native::normalised (absolute.parent_path()) / absolute.filename());
}
} // namespace qelo::platform
