/*
 * Reads the client log buffer, renders it as JSON and hands the text to a clipboard function. The
 * function is passed in, so the export can run without the system clipboard. An exception from
 * reading the buffer goes on to the caller, leaving the clipboard as it was.
 */
#include "tavix_app/app/client_logs/client_log_export_service.h"

#include "shared/json/json_writer.h"
#include "tavix_app/app/client_logs/client_log_service.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavix {

ClientLogExportService::ClipboardWriter ClientLogExportService::systemClipboard()
{
    // The clipboard is looked up when text is written, so the writer can be created before the
    // `QGuiApplication`, which must exist by the time it is called.
    return [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
}

ClientLogExportService::ClientLogExportService(ClientLogService& service, ClipboardWriter clipboard)
    : m_service(&service), m_clipboard(std::move(clipboard))
{
}

QCoro::Task<int> ClientLogExportService::copy()
{
    // Copied before the wait, so the write afterwards does not touch this object's members.
    const ClipboardWriter clipboard = m_clipboard;
    const std::optional<ClientLogBuffer> buffer = co_await m_service->readBuffer();
    if (!buffer || buffer->entries.isEmpty()) {
        co_return 0;
    }
    clipboard(QString::fromUtf8(document(*buffer)));
    co_return int(buffer->entries.size());
}

QByteArray ClientLogExportService::document(const ClientLogBuffer& buffer)
{
    // An ordered writer is used because `QJsonObject` sorts its keys, which would lose the order
    // set here.
    OrderedJson logs = OrderedJson::array();
    for (const ClientLogBufferEntry& entry : buffer.entries) {
        OrderedJson item = OrderedJson::object();
        item.set(QStringLiteral("seq"), entry.seq)
            .set(QStringLiteral("ts"), entry.timestamp)
            .set(QStringLiteral("session_id"), entry.sessionId)
            .set(QStringLiteral("level"), enumName(entry.level))
            .set(QStringLiteral("type"), entry.type)
            .set(QStringLiteral("name"), entry.name);
        // Missing values leave their key out instead of writing null.
        if (entry.screen) {
            item.set(QStringLiteral("screen"), *entry.screen);
        }
        if (entry.data) {
            item.set(QStringLiteral("data"), OrderedJson(QJsonValue(*entry.data)));
        }
        logs.append(std::move(item));
    }
    OrderedJson root = OrderedJson::object();
    root.set(QStringLiteral("device_id"), buffer.deviceId).set(QStringLiteral("logs"), std::move(logs));
    return root.toJson(2);
}

}  // namespace tavix
