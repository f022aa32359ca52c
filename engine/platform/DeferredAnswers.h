#pragma once
// Answers of the simulated outside services arrive on the main thread in a later frame, as the
// real clients' do; without a queue they are given at once. An answer still queued when its
// service is destroyed is dropped.

#include <functional>
#include <memory>

#include "engine/core/MainThreadQueue.h"

namespace eng {

class DeferredAnswers {
public:
    explicit DeferredAnswers(MainThreadQueue* queue = nullptr) : queue_(queue) {}

    void operator()(std::function<void()> answer) {
        if (!queue_) {
            answer();
            return;
        }
        std::weak_ptr<int> alive = alive_;
        queue_->Post([alive, answer = std::move(answer)] {
            if (alive.lock()) answer();
        });
    }

private:
    MainThreadQueue* queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
