#pragma once

#include <cstdint>

namespace tavix {

// A counter that tells stale results from current ones: take a token before the work,
// check it after every await; anything started before the latest next() or invalidate() is stale.
class Generation {
public:
    using Token = std::uint64_t;

    Token next() { return ++m_current; }
    Token current() const { return m_current; }
    bool isCurrent(Token token) const { return token == m_current; }
    void invalidate() { ++m_current; }

private:
    Token m_current = 0;
};

}  // namespace tavix
