// Entry of the application module; the engine calls it once the host has registered the plugins.
#include "engine/include/veltra/engine.h"
#include "tavix_app/bootstrap.h"

extern "C" VELTRA_EXPORT void veltra_app_main()
{
    tavix::runEntry(tavix::bootstrap);
}
