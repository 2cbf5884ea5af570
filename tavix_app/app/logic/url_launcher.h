#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace tavix {

// Opens addresses in an external application (the browser, the mail program).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

}  // namespace tavix
