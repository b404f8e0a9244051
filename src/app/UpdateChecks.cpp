/*
 * Judges an update in two stages, without keeping any state. A manifest is first parsed and
 * weighed by version, address and the presence of a signature; the installer's bytes are then
 * checked against that signature, the public key and the expected version. Whatever is malformed
 * counts as a refusal, not as an error to report. In a build without QELO_UPDATE_SIGNATURES the
 * signature check refuses every installer.
 */
#include "app/UpdateChecks.h"

#include "UpdateBuild.h"
#include "core/Json.h"

#include <juce_cryptography/juce_cryptography.h>

#if QELO_UPDATE_SIGNATURES
#include <sodium.h>
#endif

namespace qelo::updates
{
namespace
{
constexpr int versionPartCount = 3;
constexpr int maxVersionPartDigits = 8;
constexpr int maxSignatureTextLength = 4096;
constexpr int publicKeyBytes = 32;
constexpr int keyIdBytes = 8;
constexpr int signatureBytes = 64;
constexpr int algorithmBytes = 2;
constexpr int signatureLineBytes = algorithmBytes + keyIdBytes + signatureBytes; // 74
constexpr const char* untrustedPrefix = "untrusted comment:";
constexpr const char* trustedPrefix = "trusted comment: ";

// Strict on purpose of comparison: "1.2", "1..2" and "1.2.3-beta" all give nothing. With at most
// eight digits, a part always fits its number.
std::optional<std::array<juce::int64, versionPartCount>> versionParts (const juce::String& version)
{
    const auto parts = juce::StringArray::fromTokens (version, ".", "");

    if (parts.size() != versionPartCount)
        return std::nullopt;

    std::array<juce::int64, versionPartCount> numbers {};

    for (int i = 0; i < versionPartCount; ++i)
    {
        const auto& part = parts[i];

        if (part.isEmpty() || part.length() > maxVersionPartDigits || ! part.containsOnly ("0123456789"))
            return std::nullopt;

        numbers[static_cast<size_t> (i)] = part.getLargeIntValue();
    }

    return numbers;
}

// Gives -1 for whatever is outside the alphabet, including "=", which the decoder handles before
// it asks here.
int base64Value (juce::juce_wchar c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<int> (c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int> (c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

#if QELO_UPDATE_SIGNATURES
bool isHexKey (const juce::String& key)
{
    return key.length() == publicKeyBytes * 2 && key.containsOnly ("0123456789abcdefABCDEF");
}

/** The four lines of a signature file, or nothing when it does not have exactly four. */
std::optional<juce::StringArray> signatureLines (const juce::MemoryBlock& decoded)
{
    juce::StringArray lines;

    // Blank lines do not count, so a final line break does no harm. The kept lines are not
    // trimmed, because the signature over the trusted comment covers its exact bytes.
    for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (
             static_cast<const char*> (decoded.getData()), static_cast<int> (decoded.getSize()))))
        if (line.trim().isNotEmpty())
            lines.add (line);

    if (lines.size() != 4 || ! lines[0].startsWith (untrustedPrefix) || ! lines[2].startsWith (trustedPrefix))
        return std::nullopt;

    return lines;
}

bool verifies (const void* signature, const void* message, size_t size, const unsigned char* key)
{
    // The library answers 0 for a good signature, not true.
    return crypto_sign_verify_detached (static_cast<const unsigned char*> (signature),
                                        static_cast<const unsigned char*> (message), size, key)
           == 0;
}
#endif
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto a = versionParts (candidate);
    const auto b = versionParts (current);
    // Arrays compare from the first part on and as numbers, so 1.10.0 is newer than 1.9.5. Equal
    // versions, or one that cannot be read, give false.
    return a.has_value() && b.has_value() && *a > *b;
}

bool isAllowedUpdateUrl (const juce::String& address, const juce::String& host)
{
    if (host.isEmpty() || ! address.startsWith ("https://") || address.containsAnyOf ("\" \\"))
        return false;

    const auto rest = address.substring (8);
    const auto end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);

    // Whatever precedes an "@" is a user name and password, and the real host comes after it.
    if (authority.containsChar ('@'))
        return false;

    // A port is cut off and not judged. Only the address is put in lower case, so `host` must be
    // passed in lower case to match.
    const auto colon = authority.indexOfChar (':');
    const auto hostPart = colon < 0 ? authority : authority.substring (0, colon);
    return hostPart.toLowerCase() == host;
}

// Accepts only padded text in groups of four, with white space at the ends but not inside. Empty
// text succeeds with an empty block. After a failure the block's contents mean nothing.
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& decoded)
{
    decoded.reset();
    const auto trimmed = text.trim();
    const auto length = trimmed.length();

    if (length % 4 != 0)
        return false;

    juce::MemoryOutputStream out (decoded, false);

    for (int group = 0; group < length; group += 4)
    {
        const bool last = group + 4 == length;
        int values[4] {};
        int padding = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto c = trimmed[group + i];

            // Padding may stand only in the last two places of the last group. Once there is one,
            // another character fails below: "QQ==" passes, "QQ=A" does not.
            if (c == '=' && last && i >= 2)
            {
                ++padding;
                continue;
            }

            if (padding > 0 || (values[i] = base64Value (c)) < 0)
                return false;
        }

        // Four 6-bit values make 24 bits, or three bytes, less one for each padding sign. "TWE="
        // has the values 19, 22, 4 and 0, which give the bytes 77 and 97, "Ma".
        const auto bits = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        out.writeByte (static_cast<char> ((bits >> 16) & 0xff));

        if (padding < 2)
            out.writeByte (static_cast<char> ((bits >> 8) & 0xff));
        if (padding < 1)
            out.writeByte (static_cast<char> (bits & 0xff));
    }

    // The stream may grow the block ahead of need; this trims it to the bytes written, whose
    // number the signature check compares.
    out.flush();
    return true;
}

bool canVerifySignatures()
{
#if QELO_UPDATE_SIGNATURES
    // A repeated call returns 1 and only a failure is negative, so this may be asked any number of
    // times.
    return sodium_init() >= 0;
#else
    return false;
#endif
}

bool verifyUpdateSignature (const juce::MemoryBlock& installer, const juce::String& signatureText,
                            const juce::String& expectedVersion, const juce::String& publicKeyHex)
{
#if QELO_UPDATE_SIGNATURES
    // An empty expected version has to be refused here, as a bare "version:" field would match it
    // at the end.
    if (! canVerifySignatures() || ! isHexKey (publicKeyHex) || installer.isEmpty() || expectedVersion.isEmpty())
        return false;

    unsigned char key[publicKeyBytes] {};
    size_t keyLength = 0;
    const auto hex = publicKeyHex.toStdString();

    if (sodium_hex2bin (key, sizeof (key), hex.data(), hex.size(), nullptr, &keyLength, nullptr) != 0
        || keyLength != publicKeyBytes)
        return false;

    juce::MemoryBlock decoded, signatureLine, globalSignature;

    // The length is checked first, so an overlong text is never decoded.
    if (signatureText.length() > maxSignatureTextLength || ! decodeBase64 (signatureText, decoded))
        return false;

    const auto lines = signatureLines (decoded);

    if (! lines.has_value() || ! decodeBase64 ((*lines)[1], signatureLine)
        || ! decodeBase64 ((*lines)[3], globalSignature) || signatureLine.getSize() != signatureLineBytes
        || globalSignature.getSize() != signatureBytes)
        return false;

    const auto* line = static_cast<const unsigned char*> (signatureLine.getData());
    const auto keyDigest = juce::SHA256 (key, sizeof (key)).getRawData();

    // The line holds 2 bytes of algorithm, 8 of key id and 64 of signature. The id must be the
    // first 8 bytes of the SHA-256 of the public key; with any other id the file is refused, even
    // if its signature would verify.
    if (line[0] != 'E' || line[1] != 'd' || std::memcmp (line + algorithmBytes, keyDigest.getData(), keyIdBytes) != 0)
        return false;

    const auto* signature = line + algorithmBytes + keyIdBytes;

    if (! verifies (signature, installer.getData(), installer.getSize(), key))
        return false;

    const auto trustedComment = (*lines)[2].substring (juce::String (trustedPrefix).length());
    // The second signature covers the 64 bytes of the first followed by the comment. That ties the
    // comment to this installer: one taken from another release's signature file does not verify.
    juce::MemoryBlock signedComment (signature, signatureBytes);
    signedComment.append (trustedComment.toRawUTF8(), trustedComment.getNumBytesAsUTF8());

    if (! verifies (globalSignature.getData(), signedComment.getData(), signedComment.getSize(), key))
        return false;

    // Without this an older installer, correctly signed, would pass as the new one. The comment is
    // split at tabs and a whole field must match, so "version:1.2.30" does not do for 1.2.3.
    return juce::StringArray::fromTokens (trustedComment, "\t", "").contains ("version:" + expectedVersion);
#else
    juce::ignoreUnused (installer, signatureText, expectedVersion, publicKeyHex);
    return false;
#endif
}

std::optional<UpdateManifest> parseManifest (const juce::String& body)
{
    auto json = json::parseText (body);

    if (json.getDynamicObject() == nullptr)
        return std::nullopt;

    // The whole parsed object is kept beside the three texts, so that manifestFileText() also
    // writes out the fields not read here.
    return UpdateManifest { json::toText (json["version"]), json::toText (json["url"]),
                            json::toText (json["signature"]), json };
}

bool isWorthDownloading (const UpdateManifest& manifest, const juce::String& currentVersion, const juce::String& host)
{
    // Only the presence of a signature can be asked here; verifying it takes the installer's
    // bytes.
    return isNewerVersion (manifest.version, currentVersion) && isAllowedUpdateUrl (manifest.url, host)
           && manifest.signature.isNotEmpty();
}

juce::String manifestFileText (const UpdateManifest& manifest)
{
    const auto options =
        juce::JSON::FormatOptions {}.withSpacing (juce::JSON::Spacing::multiLine).withMaxDecimalPlaces (15);
    // Line ends are first made uniform, since replacing "\n" directly would turn an existing
    // "\r\n" into "\r\r\n".
    return juce::JSON::toString (manifest.json, options).replace ("\r\n", "\n").replace ("\n", "\r\n");
}
} // namespace qelo::updates
