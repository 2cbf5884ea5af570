/*
 * Downloads payment icons and keeps one entry per address, shared by its callers. loadSvg returns
 * the entry at once; the download settles it later through finish, whose signal tells holders to
 * read it. An entry taken from the cache may be settled already and will not signal again, so
 * callers check outcome() as well as connecting to finished().
 */
#include "tavix_app/app/billing/billing_svg_cache.h"

#include "tavix_app/app/billing/svg_style_inlining.h"
#include "tavix_app/app/common_ui/remote_svg_fetch.h"

#include "data/src/repositories/source/remote/client/base/cancel_token.h"

#include "shared/async/spawn.h"

namespace tavix {

void BillingSvgEntry::finish(Outcome outcome, const QByteArray& bytes)
{
    // Both fields are set before the signal, so a directly connected slot reads the final state.
    m_outcome = outcome;
    m_bytes = bytes;
    emit finished();
}

BillingSvgCache& BillingSvgCache::instance()
{
    static BillingSvgCache cache;
    return cache;
}

std::shared_ptr<BillingSvgEntry> BillingSvgCache::loadSvg(const QString& address)
{
    if (const auto found = m_svgCache.constFind(address); found != m_svgCache.cend()) {
        return *found;
    }
    auto entry = std::make_shared<BillingSvgEntry>();
    m_svgCache.insert(address, entry);  // before the download, so later icons join it
    spawn(download(entry, address), QStringLiteral("BillingSvgCache.download"));
    return entry;
}

QCoro::Task<> BillingSvgCache::download(std::shared_ptr<BillingSvgEntry> entry, QString address)
{
    const auto client = RemoteSvgFetch::createClient();
    const auto cancel = std::make_shared<CancelToken>();
    const std::optional<QByteArray> body = co_await RemoteSvgFetch::fetch(client, cancel, address);
    if (body) {
        const QString text = SvgStyleInlining::inlineSvgStyles(QString::fromUtf8(*body));
        if (text.isEmpty()) {
            // An empty answer is a settled result; only a missing body leads to the second fetch.
            entry->finish(BillingSvgEntry::Outcome::Nothing, {});
        } else {
            entry->finish(BillingSvgEntry::Outcome::Picture, text.toUtf8());
        }
        co_return;
    }
    // The picture as the address gives it, once more through the same path; then the fallback.
    const std::optional<QByteArray> again = co_await RemoteSvgFetch::fetch(client, cancel, address);
    // Here an empty body counts as failure, and the bytes are kept without style inlining.
    if (again && !again->isEmpty()) {
        entry->finish(BillingSvgEntry::Outcome::Picture, *again);
    } else {
        entry->finish(BillingSvgEntry::Outcome::Fallback, {});
    }
}

}  // namespace tavix
