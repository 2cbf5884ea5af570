#include "tavix_app/app/endpoints/endpoint_store.h"

namespace tavix {

QCoro::Task<> EndpointStore::initialize()
{
    co_return;
}

}  // namespace tavix
