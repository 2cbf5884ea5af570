/*
 * Keeps an ordered list of fault rules and a list of requests held without an answer. take picks
 * the rule for a request and uses up its count, park stores the responder of a held request, and
 * clear empties both lists.
 */
#include "standins/service/src/core/fault_control.h"

#include "standins/service/src/core/reply_writer.h"

namespace tavix::standin {

void FaultControl::add(const FaultRule& rule)
{
    m_rules.push_back(rule);
}

std::optional<FaultRule> FaultControl::take(const ApiRequest& request)
{
    // Rules are tried in the order they were added, so an earlier match hides later ones.
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        FaultRule& rule = m_rules[i];
        if (!rule.matches(request.base, request.method, request.path)) {
            continue;
        }
        // Copied first, because removeAt would leave the reference dangling. With times 2, the
        // second match removes the rule; zero or less is never counted down.
        const FaultRule taken = rule;
        if (rule.times > 0 && --rule.times == 0) {
            m_rules.removeAt(i);
        }
        return taken;
    }
    return std::nullopt;
}

void FaultControl::park(QHttpServerResponder&& responder)
{
    // The socket is read before the responder is moved away. QPointer turns null once the socket
    // is deleted.
    QPointer<QTcpSocket> socket(responder.socket());
    m_parked.push_back(std::make_unique<Parked>(Parked{socket, std::move(responder)}));
    // Called after the entry is stored, so a listener that asks for hungCount sees this request.
    if (m_heldListener) {
        m_heldListener();
    }
}

void FaultControl::clear()
{
    m_rules.clear();
    // Taken into a local list, so code re-entered while replying finds no held requests.
    std::vector<std::unique_ptr<Parked>> parked = std::move(m_parked);
    m_parked.clear();
    for (const auto& entry : parked) {
        if (entry->socket && entry->socket->state() == QAbstractSocket::ConnectedState) {
            writeReply(entry->responder, ApiReply::error(503, QStringLiteral("error.test_fault")));
        }
    }
}

int FaultControl::hungCount() const
{
    int count = 0;
    for (const auto& entry : m_parked) {
        count += entry->socket && entry->socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return count;
}

QJsonArray FaultControl::rules() const
{
    QJsonArray result;
    for (const FaultRule& rule : m_rules) {
        result.push_back(rule.toJson());
    }
    return result;
}

}  // namespace tavix::standin
