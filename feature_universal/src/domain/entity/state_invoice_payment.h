#pragma once

#include "domain/src/entity/value_type.h"

namespace tavix {

// The state of an invoice; compared only for identity, never stored or ordered.
enum class StateInvoicePayment { unknown, pending, paid, closed };

TAVIX_ENUM_NAMES(StateInvoicePayment, "unknown", "pending", "paid", "closed");

}  // namespace tavix
