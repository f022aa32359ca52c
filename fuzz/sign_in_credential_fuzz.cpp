// The desktop sign-ins' server auth codes and access tokens arrive in request bodies: any text
// must be refused or name exactly the identity it was issued for, never throw or crash. Issued
// credentials (for names and e-mails from the input) must check, and once changed, must not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/Crypto.h"
#include "backend/IdentityVerifier.h"
#include "fuzz/FuzzSupport.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const backend::SignedIdentityVerifier verifier("fuzz-identity-key-0123456789", [] { return int64_t{1'700'000'000'000}; });
    using backend::IdentityProvider;
    FuzzedDataProvider in(data, size);
    const bool google = in.ConsumeBool();
    const IdentityProvider provider = google ? IdentityProvider::Google : IdentityProvider::Facebook;
    const std::string name = in.ConsumeRandomLengthString(80);
    const std::string email = in.ConsumeRandomLengthString(120);
    const std::string text = in.ConsumeRemainingBytesAsString();

    // Whatever comes in: refused, or an identity whose id is its e-mail's.
    for (const std::string& credential : {text, "cwg1." + text, "cwfb1." + text}) {
        const auto who = google ? verifier.VerifyGoogle(credential) : verifier.VerifyFacebook(credential);
        if (who) Check(verifier.IdFor(provider, who->email) == who->id);
    }
    // Base64 both ways.
    if (auto bytes = backend::crypto::Base64UrlDecode(text)) Check(backend::crypto::Base64UrlEncode(*bytes) == text);
    Check(backend::crypto::Base64UrlDecode(backend::crypto::Base64UrlEncode(text)) == text);

    // What is issued checks, for its provider only; a flipped character breaks it.
    if (auto issued = verifier.Issue(provider, name, email)) {
        const auto who = google ? verifier.VerifyGoogle(issued->credential) : verifier.VerifyFacebook(issued->credential);
        Check(who && who->id == issued->identity.id && who->name == issued->identity.name);
        Check(!(google ? verifier.VerifyFacebook(issued->credential) : verifier.VerifyGoogle(issued->credential)));
        if (!text.empty()) {
            std::string changed = issued->credential;
            const size_t at = static_cast<size_t>(static_cast<unsigned char>(text[0])) % changed.size();
            changed[at] = changed[at] == 'A' ? 'B' : 'A';
            const auto forged = google ? verifier.VerifyGoogle(changed) : verifier.VerifyFacebook(changed);
            Check(!forged || changed == issued->credential);
        }
    }
    return 0;
}
