// Time text, signatures, derived identities and the error table.

#include <gtest/gtest.h>

#include "backend/ApiError.h"
#include "backend/Crypto.h"
#include "backend/IdentityVerifier.h"
#include "backend/IsoTime.h"
#include "backend/ReceiptVerifier.h"
#include "backend/StoreKeys.h"
#include "engine/core/Log.h"
#include "tests/backend/BackendTestSupport.h"

#include <filesystem>
#include <sstream>

namespace {

// Checks the back-end's building blocks one at a time, without starting a service: date text,
// base64, receipt signatures, key files, player credentials and the error table. Several tests
// walk a table of inputs with their expected results, where an empty optional or false stands for
// a refusal. Keys and credentials are made during the run, then damaged in one respect per case,
// so a case that passes by mistake points at the check that let it through. The key file tests
// each write in a temporary folder of their own, and the identity test moves its own clock instead
// of waiting.
TEST(IsoTime, ReadsTheFormsTheWireUses) {
    // The other expectations are offsets from this instant: ".78" means 780 ms and so t - 9, and
    // text without a fraction loses all 789 ms. Text without a zone is read as UTC, and 14:34 at
    // +02:00 is 12:34 in UTC.
    const int64_t t = 1'714'566'896'789;  // 2024-05-01T12:34:56.789Z
    struct Case {
        const char* text;
        // An optional keeps a refusal apart from every real time, since 0 and negative numbers are
        // valid instants here.
        std::optional<int64_t> ms;
    } cases[] = {
        {"2024-05-01T12:34:56.789Z", t},
        {"2024-05-01T12:34:56.7891234Z", t},
        {"2024-05-01T12:34:56.78Z", t - 9},
        {"2024-05-01T12:34:56Z", t - 789},
        {"2024-05-01T12:34:56", t - 789},
        {"2024-05-01 12:34:56.789", t},
        {"2024-05-01T14:34:56.789+02:00", t},
        {"2024-05-01T10:34:56.789-0200", t},
        {"0001-01-01T00:00:00Z", backend::kMinValueMs},
        {"2024-02-30T00:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T12:34:56.Z", std::nullopt},
        {"2024-05-01T12:34:56Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(backend::MsFromIso(c.text), c.ms) << c.text;
}

TEST(IsoTime, WritesMillisecondsInUtcAndReadsThemBack) {
    EXPECT_EQ(backend::IsoFromMs(1'714'566'896'789), "2024-05-01T12:34:56.789Z");
    EXPECT_EQ(backend::IsoFromMs(0), "1970-01-01T00:00:00.000Z");
    // One millisecond before the epoch must borrow from the previous day. Division that rounds
    // toward zero would leave it on 1970-01-01 with a negative remainder.
    EXPECT_EQ(backend::IsoFromMs(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(backend::IsoFromMs(backend::kMinValueMs), "0001-01-01T00:00:00.000Z");
    // These are 2000-02-29, a leap day in a century year, the last millisecond of 2099, and
    // 1900-01-01, which lies before the epoch.
    for (int64_t ms : {int64_t{951'782'400'000}, int64_t{4'102'444'799'999}, int64_t{-2'208'988'800'000}})
        EXPECT_EQ(backend::MsFromIso(backend::IsoFromMs(ms)), ms);
    // Ticks (the game's date-time) round-trip to the 100 ns.
    int64_t ticks = 638'501'636'967'891'234LL;
    // A tick is 100 ns, so the seven fraction digits are exactly the last seven digits of the
    // number, 7891234.
    EXPECT_EQ(backend::TicksFromIso("2024-05-01T12:34:56.7891234Z"), ticks);
    // Written text carries three fraction digits, so the last 1234 ticks do not appear in it. Only
    // reading keeps the full precision.
    EXPECT_EQ(backend::IsoFromTicks(ticks), "2024-05-01T12:34:56.789Z");
}

TEST(Crypto, Base64MatchesTheStandardAndRefusesWhatIsNotIt) {
    namespace c = backend::crypto;
    // RFC 4648's test vectors, both ways.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(c::Base64Encode(plain), encoded);
        EXPECT_EQ(c::Base64Decode(encoded), std::optional<std::string>(plain));
    }
    // The explicit length 3 is needed because the bytes begin with a zero, which would otherwise
    // end the string at once.
    EXPECT_EQ(c::Base64Decode(c::Base64Encode(std::string("\0\xff\x10", 3))), std::string("\0\xff\x10", 3));
    // In order: padding cut short, data after padding, a lone character that holds only 6 bits, a
    // line break, a space, the URL-safe alphabet, and padding at the front.
    for (const char* bad : {"Zg=", "Zg==Zg==", "Z===", "Zm9v\n", "Zm 9v", "Zm-_", "=Zm9"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(c::Base64Decode(bad), std::nullopt);
    }
}

// The store's schemes: its key signs the purchase data, the back-end checks with the public key.
TEST(ReceiptSignatures, OnlyTheTrustedStoresSignatureOfExactlyThatDataIsValid) {
    namespace c = backend::crypto;
    // Static, so that repeated runs of this test in one process reuse the pairs, as generating RSA
    // keys is slow.
    static const auto store = c::GenerateRsaKeyPair();
    static const auto other = c::GenerateRsaKeyPair();
    // A fatal check, because the lines below dereference both pairs.
    ASSERT_TRUE(store && other);
    const auto key = c::PrivateKey::FromPem(store->privatePem);
    const auto otherKey = c::PrivateKey::FromPem(other->privatePem);
    ASSERT_TRUE(key && otherKey);
    // The public half can be worked out from the private key alone, and gives the same PEM text as
    // the generated pair.
    EXPECT_EQ(key->PublicPem(), store->publicPem);
    const std::string receipt = R"({"orderId":"GPA.1","productId":"coinz.tier.0"})";
    backend::RsaReceiptVerifier verifier({store->publicPem});
    EXPECT_TRUE(verifier.HasTrustedKeys());
    const std::string sha256 = key->SignBase64(receipt, c::Digest::Sha256);
    std::string flipped = sha256;
    // Swapping one base64 letter for another keeps the text decodable, so this case reaches the
    // signature check and is not refused earlier as bad base64. An 'A' becomes 'B' and any other
    // character becomes 'A', so the text always changes.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string json;
        std::string signature;
        bool valid;
    } cases[] = {
        {"SHA256withRSA", receipt, sha256, true},
        {"SHA1withRSA, as Google Play signs", receipt, key->SignBase64(receipt, c::Digest::Sha1), true},
        {"the data changed by a space", receipt + " ", sha256, false},
        {"a signature bit changed", receipt, flipped, false},
        {"another store's key", receipt, otherKey->SignBase64(receipt), false},
        {"no signature", receipt, "", false},
        {"not base64", receipt, "not a signature!", false},
        {"the public key's own text", receipt, c::Base64Encode(store->publicPem), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Verify is not told which digest was used, so it has to accept SHA-256 and SHA-1
        // signatures alike.
        EXPECT_EQ(verifier.Verify(k.json, k.signature), k.valid);
    }
    // Two stores trusted: either one's receipts are valid.
    backend::RsaReceiptVerifier both({other->publicPem, store->publicPem});
    EXPECT_EQ(both.KeyCount(), 2u);
    // The matching key is second in the list, so a failure with the first key must not end the
    // search.
    EXPECT_TRUE(both.Verify(receipt, sha256));
}

TEST(ReceiptSignatures, WithoutATrustedKeyNothingIsValidAndKeysThatDoNotReadAreLeftOut) {
    eng::ScopedLogCapture log;
    backend::RsaReceiptVerifier none({});
    EXPECT_FALSE(none.HasTrustedKeys());
    // A well-formed signature is used, so the refusal comes from the empty key list and not from a
    // malformed input.
    EXPECT_FALSE(none.Verify("{}", backendtest::SignTestReceipt("{}")));
    // Three kinds of unusable text: PEM lines around a body that is no key, a plain word, and a
    // private key where a public one belongs.
    backend::RsaReceiptVerifier broken({"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "hello",
                                        backendtest::TestStoreKeys().privatePem});
    EXPECT_FALSE(broken.HasTrustedKeys());
    int refused = 0;
    // Each refused key must leave one log line. Both its start and its middle are matched, so the
    // text between them and the reason after them may vary.
    for (const std::string& line : log->Texts())
        if (line.rfind("backend: store key ", 0) == 0 && line.find(" is not used: ") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 3);
    // The form the store's console shows: the base64 of the key, without the PEM lines.
    std::string bare;
    std::istringstream lines(backendtest::TestStoreKeys().publicPem);
    // Drops the BEGIN and END lines and joins the rest without line breaks, which leaves a single
    // run of base64.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("-----", 0) != 0) bare += line;
    backend::RsaReceiptVerifier console({bare});
    EXPECT_TRUE(console.Verify("{}", backendtest::SignTestReceipt("{}")));
}

TEST(StoreKeys, TheEmbeddedPairIsMadeOnceOwnerOnlyAndReadBackAfterThat) {
    backendtest::TempDir dir;
    std::string why;
    const auto first = backend::LoadOrCreateStoreKeys(dir.path(), &why);
    ASSERT_TRUE(first) << why;
    const auto perms = std::filesystem::status(dir.path() / backend::kStorePrivateKeyFile).permissions();
    // The mask leaves out the special mode bits, so the comparison is with mode 0600 exactly: any
    // group or other access fails.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(backendtest::ReadFile(dir.path() / backend::kStorePublicKeyFile), first->publicPem);
    const auto again = backend::LoadOrCreateStoreKeys(dir.path(), &why);
    ASSERT_TRUE(again);
    // The same private key must come back, since receipts signed with the first one would not
    // verify against a new pair.
    EXPECT_EQ(again->privatePem, first->privatePem);

    // A private key file that is not one is an error, not a silent new key.
    backendtest::WriteFile(dir.path() / "bad" / backend::kStorePrivateKeyFile, "junk");
    // The folder has only the junk private key file. Creating a pair here would overwrite a key
    // that somebody may still need.
    EXPECT_FALSE(backend::LoadOrCreateStoreKeys(dir.path() / "bad", &why));
    EXPECT_NE(why.find("not a PEM private key"), std::string::npos) << why;
}

TEST(StoreKeys, TheKeyCommandWritesANewPairAndNeverReplacesAFile) {
    backendtest::TempDir dir;
    const auto priv = dir.path() / "store.pem", pub = dir.path() / "store.pub.pem";
    // The result is an error text, so nullopt means success.
    EXPECT_EQ(backend::CreateStoreKeyFiles(priv, pub), std::nullopt);
    const auto key = backend::crypto::PrivateKey::FromPem(backendtest::ReadFile(priv));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->PublicPem(), backendtest::ReadFile(pub));
    EXPECT_EQ(std::filesystem::status(priv).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string before = backendtest::ReadFile(priv);
    // The public path is a new name and only the private path is taken, so one existing file is
    // enough to refuse the call.
    auto again = backend::CreateStoreKeyFiles(priv, dir.path() / "other.pub.pem");
    ASSERT_TRUE(again);
    EXPECT_NE(again->find("exists already"), std::string::npos);
    EXPECT_EQ(backendtest::ReadFile(priv), before);
}

TEST(Crypto, RandomIdsAreHexAndDistinct) {
    std::string a = backend::crypto::RandomHex(16), b = backend::crypto::RandomHex(16);
    // The argument counts bytes, and each byte gives two digits: 16 bytes make 32 upper-case
    // digits.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(SignedIdentityVerifier, IssuedCredentialsNameTheirPlayerAndNothingElsePasses) {
    using backend::IdentityProvider;
    int64_t now = 1'700'000'000'000;
    // The clock captures now by reference, so assigning to now moves the verifier's time. The
    // variable is declared first and therefore outlives the verifier.
    const backend::SignedIdentityVerifier v("identity-key-for-tests-0123", [&] { return now; });
    // The capitals and the trailing space are deliberate: they must be gone from the e-mail before
    // the id is derived and the credential written.
    auto google = v.Issue(IdentityProvider::Google, "Ada", "Ada@Example.com ");
    auto facebook = v.Issue(IdentityProvider::Facebook, "Ada", "ada@example.com");
    ASSERT_TRUE(google && facebook);
    // The same e-mail, however written, is the same account on every device; ids are digits.
    EXPECT_EQ(google->identity.id, v.IdFor(IdentityProvider::Google, "ada@example.com"));
    EXPECT_EQ(google->identity.id.size(), 21u);
    EXPECT_EQ(facebook->identity.id.size(), 16u);
    EXPECT_EQ(google->identity.id.find_first_not_of("0123456789"), std::string::npos);
    // The Facebook id must not be the Google id cut to 16 digits, so the provider has to enter the
    // derivation as well as the length.
    EXPECT_NE(google->identity.id.substr(0, 16), facebook->identity.id);
    EXPECT_NE(v.IdFor(IdentityProvider::Google, "bob@example.com"), google->identity.id);
    auto who = v.VerifyGoogle(google->credential);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->id, google->identity.id);
    EXPECT_EQ(who->name, "Ada");
    EXPECT_EQ(who->email, "ada@example.com");
    ASSERT_TRUE(v.VerifyFacebook(facebook->credential));

    // Another key's ids and credentials are others.
    const backend::SignedIdentityVerifier other("another-identity-key-456789", [&] { return now; });
    EXPECT_NE(other.IdFor(IdentityProvider::Google, "ada@example.com"), google->identity.id);

    std::string flipped = google->credential;
    // Flips the lowest bit of the third character after the first dot, leaving the length and the
    // signature part as they were.
    flipped[flipped.find('.') + 3] ^= 1;  // a changed payload
    // Everything before the last dot, which removes the signature and its separator.
    const std::string payload = google->credential.substr(0, google->credential.rfind('.'));
    struct Case {
        const char* what;
        std::string credential;
        bool asGoogle;
    };
    const Case refused[] = {
        {"a made-up code", "SECRET-AUTH-CODE", true},
        {"empty", "", true},
        {"a Facebook token as a Google code", facebook->credential, true},
        {"a Google code as a Facebook token", google->credential, false},
        {"a changed payload", flipped, true},
        {"no signature", payload, true},
        {"a signature of another key", other.Issue(IdentityProvider::Google, "Ada", "ada@example.com")->credential, true},
        {"too long", google->credential + std::string(5000, 'x'), true},
        {"one part too many", google->credential + ".x", true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Both calls return the same optional type, so one expression can send each credential to
        // the chosen provider's check.
        EXPECT_FALSE(c.asGoogle ? v.VerifyGoogle(c.credential) : v.VerifyFacebook(c.credential));
    }

    // Google codes last minutes, Facebook tokens weeks.
    now += backend::SignedIdentityVerifier::kGoogleCodeLifetimeMs;
    // The age now equals the lifetime exactly, so the limit is exclusive: a code is already
    // refused at that millisecond.
    EXPECT_FALSE(v.VerifyGoogle(google->credential));
    EXPECT_TRUE(v.VerifyFacebook(facebook->credential));
    now += backend::SignedIdentityVerifier::kFacebookTokenLifetimeMs;
    EXPECT_FALSE(v.VerifyFacebook(facebook->credential));
}

TEST(Crypto, UrlSafeBase64RoundTripsAndRefusesOtherTexts) {
    // The last sample reaches the two letters that differ between alphabets: fb ff 00 3e is
    // "+/8APg==" in standard base64 and "-_8APg" here. Its length is explicit because of the zero
    // byte.
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                    std::string("\xfb\xff\x00\x3e", 4)}) {
        SCOPED_TRACE(bytes.size());
        const std::string text = backend::crypto::Base64UrlEncode(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(backend::crypto::Base64UrlDecode(text), bytes);
    }
    // A length of 4n + 1, as in "a" and "Zm9vY", leaves 6 bits over, too few for a byte. The
    // others hold standard-alphabet letters or padding.
    for (const char* text : {"a", "ab+c", "ab/c", "abc=", "Zm9=", "Zm9vY"})
        EXPECT_FALSE(backend::crypto::Base64UrlDecode(text)) << text;
}

TEST(ApiError, NamesNumbersAndStatusesFollowTheHostedService) {
    struct Case {
        backend::ErrorKind kind;
        const char* name;
        int code;
        int status;
    } cases[] = {
        {backend::ErrorKind::InvalidParams, "InvalidParams", 1000, 400},
        {backend::ErrorKind::InsufficientFunds, "InsufficientFunds", 1059, 400},
        {backend::ErrorKind::InvalidPurchaseTransactionStatus, "InvalidPurchaseTransactionStatus", 1081, 400},
        {backend::ErrorKind::APINotEnabledForGameClientAccess, "APINotEnabledForGameClientAccess", 1082, 400},
        {backend::ErrorKind::NotAuthenticated, "NotAuthenticated", 1074, 401},
        {backend::ErrorKind::InvalidSessionTicket, "InvalidSessionTicket", 1100, 401},
        {backend::ErrorKind::BodyTooLarge, "BodyTooLarge", 1068, 413},
        {backend::ErrorKind::StoreNotFound, "StoreNotFound", 1221, 400},
        {backend::ErrorKind::DuplicateKeys, "DuplicateKeys", 1509, 400},
    };
    // The status cannot be worked out from the code number: 1059 answers 400, 1068 answers 413 and
    // 1074 answers 401. Each row therefore pins all three values.
    for (const auto& c : cases) {
        EXPECT_STREQ(backend::Info(c.kind).name, c.name);
        EXPECT_EQ(backend::Info(c.kind).code, c.code) << c.name;
        EXPECT_EQ(backend::Info(c.kind).httpStatus, c.status) << c.name;
    }
}

}  // namespace
