#pragma once

namespace tavix {

// The data envelope without "data": nothing is kept.
struct DataWithoutDataResponse {};

}  // namespace tavix
