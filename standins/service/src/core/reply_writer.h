#pragma once
#include "standins/service/src/core/api_reply.h"

#include <QHttpServerResponder>

namespace tavix::standin {

// Writes a reply with its own headers (the responder's ready-made writers take a fixed list).
void writeReply(QHttpServerResponder& responder, const ApiReply& reply);

}  // namespace tavix::standin
