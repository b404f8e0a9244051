#include "core/Files.h"

#include "core/LetterCase.h"
#include "core/Product.h"

#include <cerrno>
#include <fstream>

namespace qelo
{
namespace
{
/** File systems allow 255 bytes; the rest is for the endings that get added to a name. */
constexpr std::size_t longestNameBytes = 200;

/** Longer than any real path, and short enough to be searched folder by folder. */
constexpr std::size_t longestReferenceBytes = 4096;

/** Unlike File::getChildFile, this does not take a name that starts with "~" for a home folder. */
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    return toFile (toPath (folder) / platform::fromUtf8 (name.toStdString()));
}

/** Unlike File::exists, this also sees a link that leads nowhere. */
bool isTaken (const juce::File& file)
{
    std::error_code ignored;
    return std::filesystem::exists (std::filesystem::symlink_status (toPath (file), ignored));
}

juce::String cutToFit (juce::String name)
{
    while (name.getNumBytesAsUTF8() > longestNameBytes)
        name = name.dropLastCharacters (1);

    return name;
}

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;

    for (const auto character : text)
        if (character >= 0x20 && character != 0x7f)
            result += character;

    return result;
}

/** Windows takes these for devices in every folder, whatever extension follows. */
bool isDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return juce::String (u8"0123456789¹²³").containsChar (stem.getLastCharacter());

    return juce::StringArray { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" }.contains (stem);
}

constexpr int stagingDigits = 16;

/** What versions before this one put after the stem, and how many hex digits followed it. */
constexpr auto olderStagingMark = "_temp";
constexpr int olderStagingDigits = 8;

/** The rest of a staged name after its mark: the mark's own digits, then the number that freeFileName may have
    added, with its underscore after a digit. */
bool isStagingNumber (const juce::String& rest, int digits)
{
    const auto unique = rest.substring (0, digits);
    auto number = rest.substring (digits);

    if (unique.length() != digits || ! unique.containsOnly ("0123456789abcdef"))
        return false;

    if (number.isEmpty())
        return true;

    if (juce::CharacterFunctions::isDigit (unique.getLastCharacter()))
    {
        if (! number.startsWithChar ('_'))
            return false;

        number = number.substring (1);
    }

    return number.isNotEmpty() && number.containsOnly ("0123456789") && number.getIntValue() >= 2;
}

juce::File stagingPlaceFor (const juce::File& target)
{
    if (target == juce::File())
        return {};

    return freeFileName (target.getParentDirectory(), stagingName (cutToFit (target.getFileNameWithoutExtension())),
                         target.getFileExtension());
}

juce::Result writeFailure (const juce::File& target, const std::error_code& reason)
{
    auto message = "Could not write " + target.getFullPathName();

    // The system's wording need not be UTF-8.
    if (const auto wording = reason.message(); reason)
        message << ": " << juce::String::createStringFromData (wording.data(), static_cast<int> (wording.size()));

    return juce::Result::fail (message.trimCharactersAtEnd (". \r\n") + ".");
}

/** Remembers its first error. juce::FileOutputStream forgets a write that a full disk cut short. */
class CheckedFileStream final : public juce::OutputStream
{
public:
    explicit CheckedFileStream (const juce::File& destination)
    {
        attempt ([&] { file.open (toPath (destination), std::ios::binary); });
    }

    bool write (const void* data, size_t numBytes) override
    {
        position += static_cast<juce::int64> (numBytes);
        return attempt ([&] { file.write (static_cast<const char*> (data), static_cast<std::streamsize> (numBytes)); });
    }

    bool setPosition (juce::int64 newPosition) override
    {
        position = newPosition;
        return attempt ([&] { file.seekp (newPosition); });
    }

    juce::int64 getPosition() override { return position; }

    void flush() override
    {
        attempt ([&] { file.flush(); });
    }

    void close()
    {
        attempt ([&] { file.close(); });
    }

    const std::error_code& getError() const { return error; }

private:
    template <typename Operation>
    bool attempt (Operation operation)
    {
        if (error)
            return false;

        errno = 0;
        operation();

        if (file.fail())
            error.assign (errno != 0 ? errno : EIO, std::generic_category());

        return ! error;
    }

    std::ofstream file;
    juce::int64 position = 0;
    std::error_code error;
};
} // namespace

platform::Path toPath (const juce::File& file)
{
    return platform::fromUtf8 (file.getFullPathName().toStdString());
}

juce::File toFile (const platform::Path& path)
{
    return juce::File (juce::String (platform::toUtf8 (path)));
}

juce::File userFolder (platform::UserFolder folder)
{
    return toFile (platform::userFolderPath (folder));
}

juce::File programFolder()
{
    return toFile (platform::programFolder());
}

juce::File productDocumentsFolder()
{
    return userFolder (platform::UserFolder::documents).getChildFile (productName);
}

juce::File productDataFolder()
{
    return userFolder (platform::UserFolder::applicationData).getChildFile (productName);
}

juce::File applicationDataFolder()
{
    return userFolder (platform::UserFolder::applicationData).getChildFile (applicationName);
}

juce::File fileFromStoredPath (const juce::String& path)
{
    return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::int64 lastWriteTimeMs (const juce::File& file)
{
    return fileStamp (file).value_or (platform::FileStamp {}).modifiedMs();
}

std::optional<platform::FileStamp> fileStamp (const juce::File& file)
{
    return platform::fileStamp (toPath (file));
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == juce::File() || b == juce::File())
        return a == b;

    return platform::isSameFile (toPath (a), toPath (b));
}

juce::String legalFileName (const juce::String& text, const juce::String& fallback)
{
    // Windows drops closing dots and spaces by itself, and JUCE reads an opening "~" as a home folder.
    const auto name = cutToFit (juce::File::createLegalFileName (withoutControlCharacters (text).trim()))
                          .trimCharactersAtStart ("~ ")
                          .trimCharactersAtEnd (". ");

    if (name.isEmpty())
        return fallback;

    return isDeviceName (name) ? "_" + name : name;
}

juce::String stagingName (const juce::String& stem)
{
    return stem + stagingMark + juce::Uuid().toString().substring (0, stagingDigits);
}

StagingPlace stagingPlaceOf (const juce::File& file)
{
    const auto name = file.getFileName();
    const auto extension = file.getFileExtension();
    const auto withoutExtension = name.dropLastCharacters (extension.length());

    for (const auto& [mark, digits, kind] : { std::tuple (stagingMark, stagingDigits, StagingMark::current),
                                              std::tuple (olderStagingMark, olderStagingDigits, StagingMark::older) })
    {
        // The mark's digits hold none of its letters, so the last mark is the one that the write added.
        const auto at = withoutExtension.lastIndexOf (mark);

        if (at >= 0 && isStagingNumber (withoutExtension.substring (at + juce::String (mark).length()), digits))
            return { kind, file.getSiblingFile (withoutExtension.substring (0, at) + extension) };
    }

    return {};
}

StagingMark stagingMarkOf (const juce::File& file, const juce::File& target)
{
    const auto place = stagingPlaceOf (file);

    if (target == juce::File() || place.mark == StagingMark::none
        || file.getParentDirectory() != target.getParentDirectory()
        || place.target.getFileName() != cutToFit (target.getFileNameWithoutExtension()) + target.getFileExtension())
        return StagingMark::none;

    return place.mark;
}

void ReservedNames::add (const juce::File& file)
{
    if (file != juce::File())
        paths.insert (file.getFullPathName().toLowerCase());
}

bool ReservedNames::contains (const juce::File& file) const
{
    return ! paths.empty() && paths.contains (file.getFullPathName().toLowerCase());
}

juce::File numberedFileName (const juce::File& folder, const juce::String& stem, int number,
                             const juce::String& extension)
{
    if (number <= 1)
        return childNamed (folder, stem + extension);

    const auto numberedStem = juce::CharacterFunctions::isDigit (stem.getLastCharacter()) ? stem + "_" : stem;
    return childNamed (folder, numberedStem + juce::String (number) + extension);
}

juce::File freeFileName (const juce::File& folder, const juce::String& stem, const juce::String& extension,
                         const ReservedNames& reserved)
{
    auto file = numberedFileName (folder, stem, 1, extension);

    for (int number = 2; isTaken (file) || reserved.contains (file); ++number)
        file = numberedFileName (folder, stem, number, extension);

    return file;
}

//==============================================================================
juce::File ReferencedFileFinder::find (const juce::String& reference)
{
    if (reference.isEmpty() || reference.getNumBytesAsUTF8() > longestReferenceBytes)
        return {};

    const auto text = reference.replaceCharacter ('\\', '/');
    const auto path = platform::fromUtf8 (text.toStdString());
    const auto isRooted = text[0] == '/' || text[1] == ':';

    // Kept as they are: juce::File would hang these under the working folder, or lose the server.
    if (text.startsWith ("//") || (isRooted && ! path.is_absolute()))
        return juce::File::createFileWithoutCheckingPath (text.replaceCharacter ('/', juce::File::getSeparatorChar()));

    const auto inFolder = [this] (const platform::Path& name)
    { return toFile ((toPath (folder) / name).lexically_normal()); };

    // Outside Windows a backslash may be part of a name.
    if (text != reference)
        if (const auto literal = inFolder (platform::fromUtf8 (reference.toStdString())); literal.exists())
            return literal;

    const auto named = inFolder (path);
    return findInAnyCase (named).value_or (named);
}

std::optional<juce::File> ReferencedFileFinder::findInAnyCase (const juce::File& file)
{
    if (file.exists())
        return file;

    const auto parent = file.getParentDirectory() == file ? std::nullopt : findInAnyCase (file.getParentDirectory());

    if (! parent)
        return {};

    if (const auto exact = childNamed (*parent, file.getFileName()); exact.exists())
        return exact;

    const auto [listing, isNew] = listings.try_emplace (*parent);
    auto& entries = listing->second;

    if (isNew)
    {
        // Sorted, so that the same one of several spellings wins every time.
        auto children = parent->findChildFiles (juce::File::findFilesAndDirectories, false);
        children.sort();

        for (const auto& child : children)
            entries.try_emplace (inCapitals (child.getFileName()), child);
    }

    const auto found = entries.find (inCapitals (file.getFileName()));
    return found != entries.end() ? std::optional (found->second) : std::nullopt;
}

//==============================================================================
StagedFile::StagedFile (const juce::File& targetFile) : target (targetFile), staged (stagingPlaceFor (targetFile)) {}

StagedFile::~StagedFile()
{
    staged.deleteFile();
}

juce::Result StagedFile::write (const std::function<bool (juce::OutputStream&)>& writeContent)
{
    isWhole = false;

    CheckedFileStream stream (staged);
    const auto wasFilled = ! stream.getError() && writeContent (stream);
    stream.close();

    isWhole = wasFilled && ! stream.getError();
    return isWhole ? juce::Result::ok() : writeFailure (target, stream.getError());
}

juce::Result StagedFile::commitReplacing()
{
    return commit (platform::replaceFile);
}

juce::Result StagedFile::commitWithoutReplacing()
{
    return commit (platform::moveWithoutReplacing);
}

juce::Result StagedFile::commit (std::error_code (*move) (const platform::Path&, const platform::Path&))
{
    if (! isWhole)
        return writeFailure (target, {});

    const auto error = move (toPath (staged), toPath (target));
    return error ? writeFailure (target, error) : juce::Result::ok();
}

juce::Result writeStore (const juce::File& target, const juce::String& text)
{
    std::error_code error;
    std::filesystem::create_directories (toPath (target).parent_path(), error);

    if (error)
        return writeFailure (target, error);

    StagedFile file (target);
    const auto written =
        file.write ([&] (juce::OutputStream& out) { return out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()); });

    return written.wasOk() ? file.commitReplacing() : written;
}
} // namespace qelo
