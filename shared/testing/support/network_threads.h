#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace tavix::testing {

// Threads of this process that a QNetworkAccessManager started for its HTTP exchanges (Linux
// names a thread after its object name, cut to 15 bytes).
inline int networkManagerThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM")) {
            ++count;
        }
    }
    return count;
}

}  // namespace tavix::testing
