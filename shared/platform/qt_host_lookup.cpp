/*
 * Hands look-ups to QHostInfo and returns its id unchanged, so abort() can cancel by it.
 */
#include "shared/platform/qt_host_lookup.h"

namespace tavix {

int QtHostLookup::start(const QString& host, Done done)
{
    return QHostInfo::lookupHost(host, &m_context, [done = std::move(done)](const QHostInfo& info) { done(info); });
}

void QtHostLookup::abort(int id)
{
    QHostInfo::abortHostLookup(id);
}

}  // namespace tavix
