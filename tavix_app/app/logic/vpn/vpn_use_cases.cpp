/*
 * Fills the bundle of use cases through forEach, either from the service locator or over given
 * repositories.
 */
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include "shared/config/service_locator.h"

#include <type_traits>

namespace tavix {

VpnUseCases VpnUseCases::fromLocator(ServiceLocator& locator)
{
    VpnUseCases useCases;
    // U is deduced from the field's pointer type, so the field itself selects what is requested.
    useCases.forEach([&]<typename U>(std::shared_ptr<U>& useCase) { useCase = locator.get<U>(); });
    return useCases;
}

VpnUseCases VpnUseCases::over(std::shared_ptr<VPNRepository> vpn, std::shared_ptr<AuthRepository> auth,
                              std::shared_ptr<UserRepository> user)
{
    VpnUseCases useCases;
    useCases.forEach([&]<typename U>(std::shared_ptr<U>& useCase) {
        using Repository = typename U::Repository;
        if constexpr (std::is_same_v<Repository, VPNRepository>) {
            // Use cases of one kind share the same repository object.
            useCase = std::make_shared<U>(vpn);
        } else if constexpr (std::is_same_v<Repository, AuthRepository>) {
            useCase = std::make_shared<U>(auth);
        } else {
            // A use case over a fourth repository type stops the build here.
            static_assert(std::is_same_v<Repository, UserRepository>);
            useCase = std::make_shared<U>(user);
        }
    });
    return useCases;
}

}  // namespace tavix
