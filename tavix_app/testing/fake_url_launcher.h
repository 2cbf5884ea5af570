#pragma once

#include "tavix_app/app/logic/url_launcher.h"

#include <QList>

#include <stdexcept>

namespace tavix::testing {

// Records what was opened; the test says whether mail can be opened and whether launching works.
class FakeUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> canLaunch(QUrl url) override
    {
        co_return url.scheme() != QLatin1String("mailto") || mailProgram;
    }
    QCoro::Task<bool> launch(QUrl url) override
    {
        if (throws) {
            throw std::runtime_error("platform failure");
        }
        launched << url;
        co_return opens;
    }

    QList<QUrl> launched;
    bool mailProgram = true;
    bool opens = true;
    bool throws = false;
};

}  // namespace tavix::testing
