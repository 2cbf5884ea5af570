#pragma once

#include "domain/src/entity/client_log_buffer.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace tavix {

class ClientLogService;

// Copies the whole client-log buffer to the clipboard as indented JSON, for support.
class ClientLogExportService {
public:
    using ClipboardWriter = std::function<void(const QString& text)>;

    // The system clipboard.
    static ClipboardWriter systemClipboard();

    ClientLogExportService(ClientLogService& service, ClipboardWriter clipboard = systemClipboard());

    // The number of exported entries; 0 leaves the clipboard untouched.
    QCoro::Task<int> copy();

    // The export document: device id, then the entries oldest first.
    static QByteArray document(const ClientLogBuffer& buffer);

private:
    ClientLogService* m_service;
    ClipboardWriter m_clipboard;
};

}  // namespace tavix
