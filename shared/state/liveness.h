#pragma once

#include <memory>

namespace tavix {

// A token that tells a coroutine whether its owner still exists after an await.
class LivenessToken {
public:
    LivenessToken() = default;
    explicit LivenessToken(std::weak_ptr<const bool> flag) : m_flag(std::move(flag)) {}
    bool isAlive() const { return !m_flag.expired(); }
    explicit operator bool() const { return isAlive(); }

private:
    std::weak_ptr<const bool> m_flag;
};

// Owned by an object that a screen can destroy while its coroutines wait: take a token before
// an await, check it after. Destroying the owner kills every token.
class Liveness {
public:
    Liveness() = default;
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    LivenessToken token() const { return LivenessToken(m_flag); }

private:
    std::shared_ptr<const bool> m_flag = std::make_shared<const bool>(true);
};

}  // namespace tavix
