/*
 * Checks the decisions that an update must pass before its installer may run: a newer version, an
 * address on the configured host, strict Base64, a valid signature and a readable manifest. The
 * version, address and Base64 cases are plain tables of input and expected result. The signature
 * tests take a correct signature file from openssl and spoil it piece by piece, so the verifier is
 * measured against another implementation and not against itself.
 */
#include "app/UpdateChecks.h"
#include "app/UpdateRig.h"

namespace qelo::updates
{
TEST (UpdateVersions, AreThreeNumbersComparedInOrder)
{
    // Parts compare as numbers, so 0.8.10 is newer than 0.8.7 although it sorts before it as text.
    // A leading zero is accepted. A part of eight digits still counts and one of nine does not,
    // and a malformed version on either side, the empty one included, gives false instead of an
    // error.
    const struct
    {
        const char *candidate, *current;
        bool newer;
    } cases[] = {
        { "0.8.10", "0.8.7", true },       { "0.8.7", "0.8.7", false },  { "0.9.0", "0.8.7", true },
        { "0.8.6", "0.8.7", false },       { "01.0.0", "0.8.7", true },  { "1.0", "0.8.7", false },
        { "1.0.0.0", "0.8.7", false },     { "1.2.3.", "0.8.7", false }, { "1..3", "0.8.7", false },
        { "1.0.x", "0.8.7", false },       { "1.0.-1", "0.8.7", false }, { "123456789.0.0", "0.8.7", false },
        { "99999999.0.0", "0.8.7", true }, { "1.0.0", "", false },       { " 1.0.0", "0.8.7", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " against " << c.current;
}

TEST (UpdateAddresses, MustBeHttpsOnTheUpdateHostAndNothingElse)
{
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        { "https://good.host/manifest.json", true },
        { "https://GOOD.Host/manifest.json", true },
        { "https://good.host:8443/manifest.json", true },
        { "https://good.host", true },
        { "https://good.host?channel=beta", true },
        { "https://good.host:x@evil.example/", false },
        { "https://good.host@evil.example/", false },
        { "https://user@good.host/", false },
        { "https://evil.example/good.host", false },
        { "https://good.host.evil.example/", false },
        { "https://evil.example#@good.host", false },
        { "http://good.host/manifest.json", false },
        { "https://good.host/a file.exe", false },
        { "https://good.host/\"x", false },
        { "https://good.host\\@evil.example/", false },
        { "HTTPS://good.host/", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isAllowedUpdateUrl (c.address, "good.host"), c.allowed) << c.address;

    EXPECT_FALSE (isAllowedUpdateUrl ("https://good.host/", "")) << "no host configured allows nothing";
}

TEST (UpdateBase64, IsStrict)
{
    juce::MemoryBlock out;

    // White space around the text is accepted, but none inside it. The same block is used for each
    // call, so "hi" after "hello" also shows that old content is replaced and not appended to.
    EXPECT_TRUE (decodeBase64 ("  aGVsbG8=\n", out));
    EXPECT_EQ (out.toString(), "hello");
    EXPECT_TRUE (decodeBase64 ("aGk=", out));
    EXPECT_EQ (out.toString(), "hi");
    EXPECT_TRUE (decodeBase64 ("aGV5", out));
    EXPECT_EQ (out.toString(), "hey");

    // Refused here are missing or misplaced padding, a line break inside, and characters outside
    // the standard alphabet, including the - and _ of the URL form.
    for (const auto* bad : { "aGVsbG8", "aGVs\nbG8=", "aGV=bG8=", "aGVsbG8*", "a===", "aGVsbG-_", "=aGk" })
        EXPECT_FALSE (decodeBase64 (bad, out)) << bad;
}

struct UpdateSignature : testing::Test
{
    // Making a key starts openssl twice, so one signer serves the whole suite. It is released here
    // and not at program exit, which also ends its scratch folder in time.
    static void SetUpTestSuite() { signer = std::make_unique<test::OpensslSigner>(); }
    static void TearDownTestSuite() { signer.reset(); }

    static inline std::unique_ptr<test::OpensslSigner> signer;
    const juce::MemoryBlock installer = test::bytesOf ("MZ the installer's bytes");
    const juce::String comment = "file:installer.exe\tversion:0.9.0";
};

/** The decoded signature file, changed by `edit`, encoded again. */
juce::String edited (const juce::String& signatureText, const std::function<void (juce::StringArray&)>& edit)
{
    juce::MemoryBlock decoded;
    decodeBase64 (signatureText, decoded);
    // The lines count from 0: the untrusted comment, the signature line, the trusted comment and
    // the signature over that comment. The callers' line numbers rely on this order.
    auto lines = juce::StringArray::fromLines (decoded.toString());
    edit (lines);
    const auto text = lines.joinIntoString ("\n");
    return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** The signature file with one byte of a Base64 line changed: set to `value`, or with its lowest bit flipped
    when `value` is 0, so that a byte of a fresh key or signature always changes. */
juce::String withLineByte (const juce::String& signatureText, int lineIndex, int byteIndex, char value = 0)
{
    return edited (signatureText,
                   [=] (juce::StringArray& lines)
                   {
                       juce::MemoryBlock bytes;
                       decodeBase64 (lines[lineIndex], bytes);
                       auto& byte = bytes[static_cast<size_t> (byteIndex)];
                       byte = value != 0 ? value : static_cast<char> (byte ^ 1);
                       lines.set (lineIndex, juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
                   });
}

TEST_F (UpdateSignature, MadeByAnOutsideToolIsAccepted)
{
    ASSERT_TRUE (canVerifySignatures());
    const auto text = signer->signatureText (installer, comment);

    EXPECT_TRUE (verifyUpdateSignature (installer, text, "0.9.0", signer->publicKey));
    EXPECT_TRUE (verifyUpdateSignature (installer, text, "0.9.0", signer->publicKey.toUpperCase()));
}

TEST_F (UpdateSignature, AnythingChangedIsRefused)
{
    const auto text = signer->signatureText (installer, comment);
    auto flippedInstaller = installer;
    flippedInstaller[3] ^= 1;

    // Each row spoils one thing and keeps the rest valid, so a refusal can be put down to that
    // thing. The changed trusted comment still names version 0.9.0, which leaves its own signature
    // to refuse it. The spaces after the long text would pass as Base64, which leaves its length.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String signature, version, key;
    } cases[] = {
        { "a flipped installer byte", flippedInstaller, text, "0.9.0", signer->publicKey },
        { "a flipped signature byte", installer, withLineByte (text, 1, 40), "0.9.0", signer->publicKey },
        { "a flipped comment signature byte", installer, withLineByte (text, 3, 5), "0.9.0", signer->publicKey },
        { "a version other than the trusted comment's", installer, text, "0.9.1", signer->publicKey },
        { "the prehashed algorithm", installer, withLineByte (text, 1, 1, 'D'), "0.9.0", signer->publicKey },
        { "a key id of another key", installer, withLineByte (text, 1, 2), "0.9.0", signer->publicKey },
        { "a changed trusted comment", installer,
          edited (text, [] (juce::StringArray& lines) { lines.set (2, "trusted comment: version:0.9.0"); }), "0.9.0",
          signer->publicKey },
        { "a missing line", installer, edited (text, [] (juce::StringArray& lines) { lines.remove (0); }), "0.9.0",
          signer->publicKey },
        { "no untrusted comment", installer,
          edited (text, [] (juce::StringArray& lines) { lines.set (0, "comment: x"); }), "0.9.0", signer->publicKey },
        { "another key", installer, text, "0.9.0", test::OpensslSigner().publicKey },
        { "a key of 63 digits", installer, text, "0.9.0", signer->publicKey.dropLastCharacters (1) },
        { "a key of 65 digits", installer, text, "0.9.0", signer->publicKey + "0" },
        { "a key with a letter beyond f", installer, text, "0.9.0", "g" + signer->publicKey.substring (1) },
        { "an empty installer", {}, text, "0.9.0", signer->publicKey },
        { "an empty version", installer, text, "", signer->publicKey },
        { "a text that is too long", installer, text + juce::String::repeatedString (" ", 4100), "0.9.0",
          signer->publicKey },
        { "a text that is not Base64", installer, "not base64!", "0.9.0", signer->publicKey },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (verifyUpdateSignature (c.bytes, c.signature, c.version, c.key)) << c.what;
}

TEST_F (UpdateSignature, TheVersionMustBeATokenOfTheTrustedComment)
{
    // Fields of the trusted comment are separated by tabs, and one of them must equal "version:"
    // plus the version exactly. In the last text a space stands where the tab should be, so the
    // version is only the tail of the file field. All three are correctly signed, so only the
    // token can decide.
    const auto tokens = signer->signatureText (installer, "file:installer.exe\tversion:0.9.0");
    const auto spaced = signer->signatureText (installer, "file:installer.exe\tversion: 0.9.0");
    const auto inText = signer->signatureText (installer, "file:installer.exe version:0.9.0");

    EXPECT_TRUE (verifyUpdateSignature (installer, tokens, "0.9.0", signer->publicKey));
    EXPECT_FALSE (verifyUpdateSignature (installer, tokens, "0.9.1", signer->publicKey));
    EXPECT_FALSE (verifyUpdateSignature (installer, tokens, "0.9", signer->publicKey));
    EXPECT_FALSE (verifyUpdateSignature (installer, spaced, "0.9.0", signer->publicKey));
    EXPECT_FALSE (verifyUpdateSignature (installer, inText, "0.9.0", signer->publicKey));
}

TEST (UpdateManifest, IsStoredAgainAsItCameWithWindowsLineEnds)
{
    const auto manifest =
        parseManifest (R"({ "version": "0.9.0", "url": "https://h/x", "signature": "c2ln", "size": 1.5 })");
    ASSERT_TRUE (manifest.has_value());
    EXPECT_EQ (manifest->version, "0.9.0");

    const auto text = manifestFileText (*manifest);
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each \r\n pair removed, a \n that is left would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto again = parseManifest (text);
    ASSERT_TRUE (again.has_value());
    EXPECT_EQ (again->signature, "c2ln");
    // The size is no field that the update needs, but it must survive the round trip with its
    // fraction.
    EXPECT_EQ (static_cast<double> (again->json["size"]), 1.5);

    EXPECT_FALSE (parseManifest ("[1, 2]").has_value());
    EXPECT_FALSE (parseManifest ("not json").has_value());
}
} // namespace qelo::updates
