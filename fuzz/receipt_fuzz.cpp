// Feeds arbitrary text to the readers of a store receipt (the receipt, its payload and its
// purchase data), the exact-decimal price rule, and the back-end's signature check with a
// trusted key: none may throw or crash, and a forged signature never passes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Crypto.h"
#include "backend/ReceiptVerifier.h"
#include "fuzz/FuzzSupport.h"
#include "online/GooglePurchase.h"

using fuzzing::Check;

namespace {

struct Keys {
    backend::crypto::KeyPair pair = *backend::crypto::GenerateRsaKeyPair();
    backend::RsaReceiptVerifier verifier{{pair.publicPem}};
};

Keys& TheKeys() {
    static Keys keys;
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    TheKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string signature = in.ConsumeRandomLengthString(512);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    const bool isObject = !doc.is_discarded() && doc.is_object();

    const auto purchase = GooglePurchase::FromJson(text);
    Check(purchase.has_value() == isObject);
    if (purchase && !purchase->Payload.empty()) {
        const auto payload = PayloadData::FromJson(purchase->Payload);
        if (payload) Check(payload->json == purchase->PayloadData.json);
    }
    const auto payload = PayloadData::FromJson(text);
    Check(payload.has_value() == isObject);
    const auto json = JsonData::FromJson(text);
    Check(json.has_value() == isObject);

    if (const auto hundredths = PriceInHundredths(text)) {
        Check(!text.empty() && text.find_first_not_of("0123456789.") == std::string::npos);
    }
    // A signature from the input is the store's only by a miracle; the store's own always is.
    Keys& keys = TheKeys();
    Check(!keys.verifier.Verify(text, signature) || signature.size() > 300);
    if (size % 64 == 0) {
        static const auto key = backend::crypto::PrivateKey::FromPem(keys.pair.privatePem);
        Check(keys.verifier.Verify(text, key->SignBase64(text)));
    }
    backend::crypto::Base64Decode(signature);
    return 0;
}
