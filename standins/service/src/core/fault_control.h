#pragma once
#include "standins/service/src/core/api_request.h"
#include "standins/service/src/core/fault_rule.h"

#include <QHttpServerResponder>
#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix::standin {

// The faults tests switch on, and the requests held open by a "hang" fault.
class FaultControl {
public:
    void add(const FaultRule& rule);
    // The first rule that matches, counted down; none when no fault applies.
    std::optional<FaultRule> take(const ApiRequest& request);
    // Keeps a request open without an answer until `clear`.
    void park(QHttpServerResponder&& responder);
    // Drops every rule and answers every held request with 503.
    void clear();
    int hungCount() const;
    // Called each time a request is held (tests wait on it instead of polling).
    void setHeldListener(std::function<void()> listener) { m_heldListener = std::move(listener); }
    QJsonArray rules() const;

private:
    struct Parked {
        QPointer<QTcpSocket> socket;
        QHttpServerResponder responder;
    };
    QList<FaultRule> m_rules;
    std::vector<std::unique_ptr<Parked>> m_parked;
    std::function<void()> m_heldListener;
};

}  // namespace tavix::standin
