#pragma once

#include <memory>
#include <utility>

namespace tavix {

// Most use cases only pass a call through to their repository; they still exist as names so the
// presentation never depends on repositories, and this template spares writing each one out.
template <auto Operation>
class ForwardingUseCase;

template <typename Repo, typename Result, typename... Args, Result (Repo::*Operation)(Args...)>
class ForwardingUseCase<Operation> {
public:
    using Repository = Repo;

    explicit ForwardingUseCase(std::shared_ptr<Repo> repository) : m_repository(std::move(repository)) {}

    Result execute(Args... args) { return (m_repository.get()->*Operation)(std::move(args)...); }

private:
    std::shared_ptr<Repo> m_repository;
};

// A use case that is registered and looked up but offers no operation.
template <typename Repo>
class RegisteredOnlyUseCase {
public:
    using Repository = Repo;

    explicit RegisteredOnlyUseCase(std::shared_ptr<Repo> repository) : m_repository(std::move(repository)) {}

private:
    std::shared_ptr<Repo> m_repository;
};

}  // namespace tavix
