// Time text, signatures, derived identities and the error table.

#include <gtest/gtest.h>

#include "backend/ApiError.h"
#include "backend/Crypto.h"
#include "backend/IdentityVerifier.h"
#include "backend/IsoTime.h"
#include "backend/ReceiptVerifier.h"

namespace {

TEST(IsoTime, ReadsTheFormsTheWireUses) {
    const int64_t t = 1'714'566'896'789;  // 2024-05-01T12:34:56.789Z
    struct Case {
        const char* text;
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
    EXPECT_EQ(backend::IsoFromMs(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(backend::IsoFromMs(backend::kMinValueMs), "0001-01-01T00:00:00.000Z");
    for (int64_t ms : {int64_t{951'782'400'000}, int64_t{4'102'444'799'999}, int64_t{-2'208'988'800'000}})
        EXPECT_EQ(backend::MsFromIso(backend::IsoFromMs(ms)), ms);
    // Ticks (the game's date-time) round-trip to the 100 ns.
    int64_t ticks = 638'501'636'967'891'234LL;
    EXPECT_EQ(backend::TicksFromIso("2024-05-01T12:34:56.7891234Z"), ticks);
    EXPECT_EQ(backend::IsoFromTicks(ticks), "2024-05-01T12:34:56.789Z");
}

TEST(Crypto, HmacSignaturesMatchTheStandardAndCheckInConstantTime) {
    // RFC 4231-style known answer: HMAC-SHA256("key", "The quick brown fox jumps over the lazy dog").
    EXPECT_EQ(backend::crypto::HmacSha256Base64("key", "The quick brown fox jumps over the lazy dog"),
              "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    backend::HmacReceiptVerifier verifier("k1");
    std::string receipt = R"({"orderId":"GPA.1"})";
    EXPECT_TRUE(verifier.Verify(receipt, backend::SignReceipt("k1", receipt)));
    EXPECT_FALSE(verifier.Verify(receipt, backend::SignReceipt("k2", receipt)));
    EXPECT_FALSE(verifier.Verify(receipt + " ", backend::SignReceipt("k1", receipt)));
    EXPECT_FALSE(verifier.Verify(receipt, ""));
    EXPECT_FALSE(backend::HmacReceiptVerifier("").Verify(receipt, backend::SignReceipt("", receipt)));
}

TEST(Crypto, RandomIdsAreHexAndDistinct) {
    std::string a = backend::crypto::RandomHex(16), b = backend::crypto::RandomHex(16);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(SignedIdentityVerifier, IssuedCredentialsNameTheirPlayerAndNothingElsePasses) {
    using backend::IdentityProvider;
    int64_t now = 1'700'000'000'000;
    const backend::SignedIdentityVerifier v("identity-key-for-tests-0123", [&] { return now; });
    auto google = v.Issue(IdentityProvider::Google, "Ada", "Ada@Example.com ");
    auto facebook = v.Issue(IdentityProvider::Facebook, "Ada", "ada@example.com");
    ASSERT_TRUE(google && facebook);
    // The same e-mail, however written, is the same account on every device; ids are digits.
    EXPECT_EQ(google->identity.id, v.IdFor(IdentityProvider::Google, "ada@example.com"));
    EXPECT_EQ(google->identity.id.size(), 21u);
    EXPECT_EQ(facebook->identity.id.size(), 16u);
    EXPECT_EQ(google->identity.id.find_first_not_of("0123456789"), std::string::npos);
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
    flipped[flipped.find('.') + 3] ^= 1;  // a changed payload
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
        EXPECT_FALSE(c.asGoogle ? v.VerifyGoogle(c.credential) : v.VerifyFacebook(c.credential));
    }

    // Google codes last minutes, Facebook tokens weeks.
    now += backend::SignedIdentityVerifier::kGoogleCodeLifetimeMs;
    EXPECT_FALSE(v.VerifyGoogle(google->credential));
    EXPECT_TRUE(v.VerifyFacebook(facebook->credential));
    now += backend::SignedIdentityVerifier::kFacebookTokenLifetimeMs;
    EXPECT_FALSE(v.VerifyFacebook(facebook->credential));
}

TEST(Crypto, UrlSafeBase64RoundTripsAndRefusesOtherTexts) {
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                    std::string("\xfb\xff\x00\x3e", 4)}) {
        SCOPED_TRACE(bytes.size());
        const std::string text = backend::crypto::Base64UrlEncode(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(backend::crypto::Base64UrlDecode(text), bytes);
    }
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
    for (const auto& c : cases) {
        EXPECT_STREQ(backend::Info(c.kind).name, c.name);
        EXPECT_EQ(backend::Info(c.kind).code, c.code) << c.name;
        EXPECT_EQ(backend::Info(c.kind).httpStatus, c.status) << c.name;
    }
}

}  // namespace
