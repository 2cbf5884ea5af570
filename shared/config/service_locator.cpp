#include "shared/config/service_locator.h"

namespace tavix {

ServiceLocator& ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

}  // namespace tavix
