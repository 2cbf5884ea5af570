// Entry of the application module; the engine calls it once the host has registered the plugins.
#include "engine/include/veltra/engine.h"
#include "shared/async/spawn.h"
#include "tavix_app/bootstrap.h"

extern "C" VELTRA_EXPORT void veltra_app_main()
{
    // The billing feature registers its hook here once its package provides one.
    tavix::runEntry([]() { tavix::spawn(tavix::bootstrap(), QStringLiteral("App")); });
}
