/*
 * Fills the bundle from the ServiceLocator by member type and copies the matching members into a
 * VpnUseCases.
 */
#include "tavix_app/app/logic/app_use_cases.h"

#include "shared/config/service_locator.h"

#include <type_traits>

namespace tavix {

AppUseCases AppUseCases::fromLocator(ServiceLocator& locator)
{
    AppUseCases bundle;
    bundle.forEach([&]<typename U>(std::shared_ptr<U>& useCase) { useCase = locator.get<U>(); });
    return bundle;
}

VpnUseCases AppUseCases::vpn() const
{
    // forEach is not const, so a copy is visited; its pointers refer to the same objects.
    AppUseCases source = *this;
    VpnUseCases useCases;
    useCases.forEach([&]<typename U>(std::shared_ptr<U>& target) {
        source.forEach([&]<typename V>(std::shared_ptr<V>& member) {
            if constexpr (std::is_same_v<U, V>) {
                target = member;
            }
        });
    });
    return useCases;
}

}  // namespace tavix
