/*
 * Turns the client's callback-style calls into a plain call that returns an outcome. Await hands
 * the client two callbacks made by a Pending, drains the queue until one of them has run, and
 * returns a copy of the Outcome they filled in. Result and error share one callback counter, so a
 * second answer shows up as a count of two. ExpectError and the request builders at the end serve
 * tests that read such outcomes or spend and earn Coinz.
 */
#pragma once
// Waiting for a back-end client's answer the way the game gets it: by draining the main-thread
// queue frame after frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "online/BackendClient.h"

namespace backendtest {

template <typename Result>
struct Outcome {
    std::optional<Result> result;
    std::optional<ClientModels::BackendError> error;
    int callbacks = 0;
    std::thread::id thread;
    bool ok() const { return result.has_value(); }
};

template <typename Result>
struct Pending {
    // Both callbacks hold their own reference to the outcome, so an answer that comes after Await
    // has given up still writes to live memory.
    std::shared_ptr<Outcome<Result>> outcome = std::make_shared<Outcome<Result>>();
    BackendClient::ResultCallback<Result> OnResult() {
        return [o = outcome](const Result& r) {
            o->result = r;
            ++o->callbacks;
            o->thread = std::this_thread::get_id();
        };
    }
    BackendClient::ErrorCallback OnError() {
        return [o = outcome](const ClientModels::BackendError& e) {
            o->error = e;
            ++o->callbacks;
            o->thread = std::this_thread::get_id();
        };
    }
};

// Drains `queue` (as frames do) until `done` holds or the time is up.
template <typename Done>
bool DrainUntil(eng::MainThreadQueue& queue, Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is looked at only when a drain ran nothing, so a queue that keeps
        // delivering work is not cut off. The short sleep leaves time to other threads that may be
        // producing the answer.
        if (queue.Drain() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return true;
}

template <typename Request, typename Result>
Outcome<Result> Await(eng::MainThreadQueue& queue, BackendClient& client,
                      void (BackendClient::*call)(const Request&, BackendClient::ResultCallback<Result>,
                                                  BackendClient::ErrorCallback),
                      const Request& request) {
    Pending<Result> p;
    (client.*call)(request, p.OnResult(), p.OnError());
    EXPECT_TRUE(DrainUntil(queue, [&] { return p.outcome->callbacks > 0; })) << "no answer in time";
    // One more drain runs a second answer that is already queued, and the count below then reports
    // it.
    queue.Drain();
    EXPECT_EQ(p.outcome->callbacks, 1);
    return *p.outcome;
}

template <typename Result>
void ExpectError(const Outcome<Result>& o, const char* error, int code, const char* call) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(o.error.has_value()) << "expected " << error << " from " << call;
    EXPECT_EQ(o.error->Error, error) << call << ": " << o.error->ErrorMessage;
    EXPECT_EQ(o.error->ErrorCode, code) << call;
    EXPECT_EQ(o.error->ApiEndpoint, std::string("/Client/") + call);
}

// The requests the exactness tests mix, on the test seed's "CZ" currency and its 50-Coinz item.
inline ClientModels::AddUserVirtualCurrencyRequest AddCoinz(int32_t amount) {
    ClientModels::AddUserVirtualCurrencyRequest r;
    r.VirtualCurrency = "CZ";
    r.Amount = amount;
    return r;
}
inline ClientModels::SubtractUserVirtualCurrencyRequest SubtractCoinz(int32_t amount) {
    ClientModels::SubtractUserVirtualCurrencyRequest r;
    r.VirtualCurrency = "CZ";
    r.Amount = amount;
    return r;
}
inline ClientModels::PurchaseItemRequest PurchaseNormItem() {
    ClientModels::PurchaseItemRequest r;
    r.ItemId = "norm.item";
    r.VirtualCurrency = "CZ";
    r.Price = 50;  // its catalog price
    return r;
}

}  // namespace backendtest
