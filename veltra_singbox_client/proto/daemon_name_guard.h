#pragma once

// The protocol's package is called "daemon", which the C library also declares as a function.
// Every file that sees the generated code includes this first, so the C++ namespace is renamed;
// method paths on the wire are string literals and keep the real name.
#include <unistd.h>

#define daemon daemon_rpc
