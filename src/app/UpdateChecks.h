#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The checks that decide whether an offered update may be trusted: plain functions of values,
    safe on any thread. */
namespace qelo::updates
{
/** The most that a manifest may be, and the most that an installer may be. */
inline constexpr int maxManifestBytes = 65'536;
inline constexpr juce::int64 maxInstallerBytes = juce::int64 { 2'147'483'648 };

/** What the update host offers. Other keys of its JSON are kept, but not read. */
struct UpdateManifest
{
    juce::String version, url, signature;
    juce::var json; ///< The whole object, as it is stored again in the cache.
};

/** Both must be three dot-separated numbers of one to eight digits; otherwise false. */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);

/** An https address whose host, in lower case, is `host`. No quote, space or backslash anywhere, and no
    user information: in "https://good.host:x@evil.example/" the host is evil.example. */
bool isAllowedUpdateUrl (const juce::String& address, const juce::String& host);

/** Strict Base64 of the text trimmed of surrounding white space: groups of four from the standard
    alphabet, "=" only as padding. Anything else, a line break included, fails. */
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& decoded);

/** True when `signatureText` (the manifest's "signature": a Base64 signature file) signs these installer
    bytes with the key `publicKeyHex`, and its signed trusted comment names exactly `expectedVersion`. */
bool verifyUpdateSignature (const juce::MemoryBlock& installer, const juce::String& signatureText,
                            const juce::String& expectedVersion, const juce::String& publicKeyHex);

/** The manifest in a body, when the body is a JSON object. Its fields may still be anything. */
std::optional<UpdateManifest> parseManifest (const juce::String& body);

/** Whether a manifest offers a newer version than `currentVersion`, from `host`, with a signature. */
bool isWorthDownloading (const UpdateManifest& manifest, const juce::String& currentVersion, const juce::String& host);

/** The manifest as the cache stores it: indented JSON with "\r\n" line ends. */
juce::String manifestFileText (const UpdateManifest& manifest);

/** True when the build can check signatures at all. Without it no update is ever ready. */
bool canVerifySignatures();
} // namespace qelo::updates
