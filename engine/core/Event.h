#pragma once
// Multicast event: listeners are called in the order they subscribed; raising an
// event with no listener does nothing. A listener may subscribe or unsubscribe
// while the event is being raised; the change takes effect from the next raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler h) {
        Token t = ++nextToken_;
        handlers_.push_back({t, std::make_shared<Handler>(std::move(h))});
        return t;
    }
    Token operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(Token t) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == t) {
                handlers_.erase(it);
                return;
            }
        }
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }

    void Raise(Args... args) const {
        if (handlers_.empty()) return;
        auto copy = handlers_;  // listeners may change the list while we call them
        for (auto& h : copy) (*h.second)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> handlers_;
    Token nextToken_ = 0;
};

}  // namespace eng
