/*
 * Turns a JSON file in the runtime folder into the answers the services act on. Each lookup opens
 * and parses the file again, so a test can change how a running daemon behaves. An absent or
 * malformed file counts as an empty script: texts are empty and numbers take their fallback.
 */
#include "standins/daemon/standin_control.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace standin {

QString runtimeDir()
{
    QString dir = qEnvironmentVariable("VELTRA_DAEMON_RUNTIME_DIR");
    if (dir.isEmpty()) {
        dir = QDir::tempPath() + QStringLiteral("/veltra-singbox-daemon");
    }
    QDir().mkpath(dir);
    return dir;
}

QString runtimePath(const QString& name)
{
    return runtimeDir() + u'/' + name;
}

void recordCall(const char* method)
{
    static std::mutex journal;
    // Handlers can run on several threads at once; the lock keeps their lines whole within this
    // process.
    const std::lock_guard lock(journal);
    QFile file(runtimePath(QStringLiteral("calls.log")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(QByteArray(method) + '\n');
    }
}

QJsonObject control()
{
    QFile file(runtimePath(QStringLiteral("control.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString controlText(const char* key)
{
    return control().value(QLatin1String(key)).toString();
}

int controlNumber(const char* key, int fallback)
{
    const QJsonValue value = control().value(QLatin1String(key));
    // 0 is accepted, so a script can ask for no delay; -1, a string or an absent key gives the
    // fallback.
    return value.isDouble() && value.toDouble() >= 0 ? value.toInt() : fallback;
}

std::optional<QString> configProblem(const QString& content)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        return QStringLiteral("decode config: %1 at offset %2").arg(error.errorString()).arg(error.offset);
    }
    // A missing key reads as undefined and is refused as well; an empty array passes.
    if (!document.isObject() || !document.object().value(QStringLiteral("outbounds")).isArray()) {
        return QStringLiteral("decode config: outbounds must be an array");
    }
    return std::nullopt;
}

}  // namespace standin
