/*
 * Replaces DNS look-ups with one preset answer, or parks the callback under its id until the test
 * calls it or the look-up is aborted.
 */
#pragma once

#include "shared/platform/host_lookup.h"

#include <QHostAddress>

#include <map>

namespace tavix::testing {

// Answers at once from what the test set, or holds the look-up when `hold` is set; records
// aborts.
class FakeHostLookup final : public HostLookup {
public:
    enum class Answer { address, empty, error, hold };

    int start(const QString& host, Done done) override
    {
        asked.push_back(host);
        // Ids start at 1 and are not reused.
        const int id = ++m_lastId;
        QHostInfo info(id);
        switch (answer) {
        case Answer::address:
            info.setAddresses({QHostAddress(QHostAddress::LocalHost)});
            break;
        case Answer::empty:
            break;
        case Answer::error:
            info.setError(QHostInfo::HostNotFound);
            break;
        case Answer::hold:
            held.emplace(id, std::move(done));
            return id;
        }
        // The callback runs before start returns, so the caller gets the result before it knows
        // the id.
        done(info);
        return id;
    }

    void abort(int id) override
    {
        aborted.push_back(id);
        // The held callback is dropped without being called; an id that is not held is just
        // recorded.
        held.erase(id);
    }

    Answer answer = Answer::address;
    QStringList asked;
    QList<int> aborted;
    std::map<int, Done> held;

private:
    int m_lastId = 0;
};

}  // namespace tavix::testing
