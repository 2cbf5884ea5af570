/*
 * Sends an ApiReply through a responder as status line, headers and body, in the order HTTP puts
 * them on the wire.
 */
#include "standins/service/src/core/reply_writer.h"

namespace tavix::standin {

void writeReply(QHttpServerResponder& responder, const ApiReply& reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // Further headers follow the two standard ones, in list order.
    for (const auto& [name, value] : reply.headers) {
        responder.writeHeader(name, value);
    }
    responder.writeBody(reply.body);
}

}  // namespace tavix::standin
