/*
 * Buffers client log entries on disk within a byte budget and carries them through upload. Each
 * public operation passes through _serial, which opens the box if needed and resynchronizes the
 * memory state after a failure. Entries get rising sequence numbers; m_index maps each number to
 * its text size and m_total is their sum, so budgets are checked without reading values. An upload
 * reads the oldest entries, saves them as the single pending batch, counts failed attempts, and
 * finally deletes batch and entries together. Numbers are reserved in the secure store ahead of
 * use, so losing the box does not restart them.
 */
#include "data/src/repositories/source/preference/client_log_local_data_source.h"

#include "data/src/repositories/source/preference/box_store.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/remote/client/base/secret_masker.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>

namespace tavix {

namespace {

const QString entryPrefix = QStringLiteral("entry:");
const QString lastSeqKey = QStringLiteral("last_seq");
const QString identityTagKey = QStringLiteral("identity_tag");
const QString pendingBatchKey = QStringLiteral("pending_batch");
const QString retryCountKey = QStringLiteral("retry_count");
const QString retryAfterKey = QStringLiteral("retry_after");
// The batch and its retry state are removed as a group, so a count or waiting time cannot pass
// from one batch to the next. The list is built from the constants above and must stay below them.
const QStringList uploadKeys = {pendingBatchKey, retryAfterKey, retryCountKey};

// Number 7 is stored under "entry:7"; _rebuildIndex reads the number back from the key.
QString entryKey(qint64 seq)
{
    return entryPrefix + QString::number(seq);
}

[[noreturn]] void invalidEntry()
{
    throw FormatError(QStringLiteral("Invalid client log buffer entry"));
}

// A stored count or number: an integer in 0..maxSeq; anything else is damage.
std::optional<qint64> asCount(const std::optional<QVariant>& value)
{
    if (!value || value->typeId() != QMetaType::LongLong) {
        return std::nullopt;
    }
    const qint64 number = value->toLongLong();
    if (number < 0 || number > ClientLogLocalDataSource::maxSeq) {
        return std::nullopt;
    }
    return number;
}

// A value of another type reads the same as an absent one; callers that must tell them apart look
// at the stored value first.
std::optional<QString> asText(const std::optional<QVariant>& value)
{
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

// dropOversizedEntry recognizes markers by this name, so an entry with it is never replaced by a
// further marker.
const QString overflowMarkerName = QStringLiteral("buffer_overflow");

// The sequence number is left for the caller, because allocating one may have to wait for the
// secure store.
ClientLogEntryData makeOverflowMarker(const QString& time, const QString& sessionId, const std::optional<QString>& screen,
                                  qint64 dropped)
{
    ClientLogEntryData marker;
    marker.timestamp = time;
    marker.sessionId = sessionId;
    marker.level = ClientLogLevelData::warn;
    marker.type = enumName(ClientLogType::state);
    marker.name = overflowMarkerName;
    marker.screen = screen;
    marker.data = QJsonObject{{QStringLiteral("dropped"), dropped}};
    return marker;
}

// Holds an entry with its finished text, so the bytes measured against the budget are the bytes
// written. The size equals what describeKeys later reports for the row.
struct EncodedEntry {
    ClientLogEntryData entry;
    QByteArray text;
    qint64 size() const { return text.size(); }
};

EncodedEntry encode(ClientLogEntryData entry)
{
    QByteArray text = entry.toJsonText();
    return EncodedEntry{std::move(entry), std::move(text)};
}

}  // namespace

ClientLogLocalDataSource::ClientLogLocalDataSource(std::shared_ptr<ClientLogIdentityDataSource> identity,
                                                   std::function<QString()> directory)
    : m_identity(std::move(identity)), m_directory(std::move(directory))
{
}

// Defined here, where box_store.h makes BoxStore a complete type for destroying m_box.
ClientLogLocalDataSource::~ClientLogLocalDataSource() = default;

// Opening happens inside the queued operation, so bodies may rely on m_box and m_deviceId being
// set. They call the plain helpers and the Now methods, not other methods that go through _serial.
template <typename T>
QCoro::Task<T> ClientLogLocalDataSource::_serial(std::function<QCoro::Task<T>()> operation)
{
    return m_queue.enqueue<T>([this, operation = std::move(operation)]() -> QCoro::Task<T> {
        try {
            co_await _open();
            if constexpr (std::is_void_v<T>) {
                co_await operation();
            } else {
                co_return co_await operation();
            }
        } catch (...) {
            // Runs before the rethrow, so the next operation starts from state read back from the
            // box while the caller still sees the original error.
            recover();
            throw;
        }
    });
}

// A failed operation may leave the cached sizes at odds with the box, so they are rebuilt from it.
// m_next is not wound back: a number allocated by the failed operation is skipped.
void ClientLogLocalDataSource::recover()
{
    m_pendingSize.reset();
    if (!m_box) {
        return;
    }
    try {
        _rebuildIndex();
    } catch (...) {
        m_deviceId.reset();  // the next operation opens again
    }
}

QCoro::Task<> ClientLogLocalDataSource::_open()
{
    // A box without a device id is half open, after an earlier failure or an index that could not
    // be rebuilt; everything except opening the file is then repeated.
    if (m_box && m_deviceId) {
        co_return;
    }
    const QString directory = m_directory();
    if (!m_box) {
        m_box = BoxStore::open(directory, boxName);
    }
    _rebuildIndex();
    m_pendingSize.reset();

    const std::optional<ClientLogIdentityDataSource::Identity> identity = co_await m_identity->read();
    const QString deviceId = identity ? identity->deviceId : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(deviceId.toUtf8(), QCryptographicHash::Sha256).toHex());
    // The tag ties the box to one device id without storing the id in it. A new box has no tag and
    // therefore does not match.
    const bool tagMatches = asText(m_box->get(identityTagKey)) == tag;

    // Finds the highest number already used. With a matching tag, "last_seq" is more exact than
    // the reservation. For example, identity 100, "last_seq" 42 and highest entry 45 give base 45:
    // the next number is 46, and 46 to 100 need no new reservation. Without a match the base
    // starts at 100 and the next number is 101.
    qint64 base = identity ? identity->seq : 0;
    if (tagMatches) {
        if (const auto last = asCount(m_box->get(lastSeqKey))) {
            base = *last;
        }
    }
    if (!m_index.empty()) {
        base = std::max(base, m_index.rbegin()->first);
    }
    // A pending batch and its retry state belong to the former device id. The entries stay and are
    // later read out under the current id.
    if (!tagMatches) {
        m_box->remove(uploadKeys);
    }
    // The identity is saved before its tag, so a failure here leaves the box without a tag for an
    // id that was never stored.
    if (!identity) {
        co_await m_identity->save(deviceId, base);
    }
    m_box->write({{lastSeqKey, base}, {identityTagKey, tag}});

    // Set only after every step that can fail, since _open takes its presence as the sign of a
    // complete opening.
    m_deviceId = deviceId;
    m_reserved = std::max(identity ? identity->seq : 0, base);
    m_next = base + 1;
}

void ClientLogLocalDataSource::_rebuildIndex()
{
    m_index.clear();
    m_total = 0;
    for (const BoxStore::KeyInfo& info : m_box->describeKeys()) {
        if (!info.key.startsWith(entryPrefix)) {
            continue;
        }
        bool ok = false;
        const qint64 seq = QStringView(info.key).mid(entryPrefix.size()).toLongLong(&ok, 10);
        // One bad key, such as "entry:x" or "entry:0", or a value that is not text, rejects the
        // whole box. The partial index is emptied first, so index and total still agree.
        if (!ok || seq < 1 || seq > maxSeq || !info.isText) {
            m_index.clear();
            m_total = 0;
            invalidEntry();
        }
        m_index[seq] = info.size;
        m_total += info.size;
    }
}

// The new limit is saved before any number under it is handed out. After a crash or the loss of
// the box, counting can thus resume above everything that may have been used, at the price of
// gaps.
QCoro::Task<qint64> ClientLogLocalDataSource::_allocateSeq()
{
    if (m_next > maxSeq) {
        throw FormatError(QStringLiteral("Client log numbers exhausted"));
    }
    if (m_next > m_reserved) {
        // The block starts at m_next itself, hence the minus one: from 101, a block of 100 would
        // reach 200. The cap keeps the last block within maxSeq.
        const qint64 reserved = std::min(m_next + reservationBlock - 1, maxSeq);
        co_await m_identity->save(*m_deviceId, reserved);
        m_reserved = reserved;
    }
    // Afterwards m_next - 1 is the highest number given out, the value other methods store as
    // "last_seq".
    co_return m_next++;
}

// The batch is a second copy of its entries, so its bytes count towards the append budget too. The
// size is read once and then kept until recover or _open discards it; no batch counts as 0.
qint64 ClientLogLocalDataSource::pendingSize()
{
    if (!m_pendingSize) {
        m_pendingSize = asText(m_box->get(pendingBatchKey)).value_or(QString()).toUtf8().size();
    }
    return *m_pendingSize;
}

void ClientLogLocalDataSource::forgetEntries(const QList<qint64>& seqs)
{
    for (qint64 seq : seqs) {
        // Numbers no longer in the index are passed over, so an entry evicted earlier is not
        // subtracted from m_total twice.
        if (const auto it = m_index.find(seq); it != m_index.end()) {
            m_total -= it->second;
            m_index.erase(it);
        }
    }
}

QCoro::Task<QString> ClientLogLocalDataSource::readDeviceId()
{
    return _serial<QString>([this]() -> QCoro::Task<QString> { co_return QString(*m_deviceId); });
}

QCoro::Task<> ClientLogLocalDataSource::append(ClientLogRecord record, qint64 budget, bool overflowMarker)
{
    return _serial<void>([this, record = std::move(record), budget, overflowMarker]() {
        return appendNow(record, budget, overflowMarker);
    });
}

// Takes the record by value because the coroutine can suspend in _allocateSeq and needs its own
// copy. It plans evictions, record and marker in memory, writes them in one go and only then
// updates the index.
QCoro::Task<> ClientLogLocalDataSource::appendNow(ClientLogRecord record, qint64 budget, bool overflowMarker)
{
    const QString time = clientLogTimeText(record.timestamp);
    ClientLogEntryData entry;
    entry.seq = co_await _allocateSeq();
    entry.timestamp = time;
    entry.sessionId = record.sessionId;
    entry.level = toClientLogLevelData(record.level);
    entry.type = enumName(record.type);
    entry.name = record.name;
    entry.screen = record.screen;
    if (record.data) {
        entry.data = SecretMasker::maskObject(*record.data);  // every record, so no producer leaks one
    }
    const EncodedEntry encoded = encode(std::move(entry));

    // need is the size the box would reach. With a budget of 1000, entries totalling 900 and a new
    // one of 150, it is 1050; evicting an oldest entry of 200 gives 850, and a marker of 120
    // brings it to 970, which fits.
    qint64 need = m_total + encoded.size() + pendingSize();
    QList<qint64> evicted;
    // Only an iterator advances during planning; m_index stays untouched until the write has
    // succeeded.
    auto oldest = m_index.begin();
    const auto evictOldest = [&] {
        evicted.push_back(oldest->first);
        need -= oldest->second;
        ++oldest;
    };
    while (need > budget && oldest != m_index.end()) {
        evictOldest();
    }

    // False here means that even evicting every entry was not enough. The record then counts as
    // dropped itself, and its number stays used.
    bool storeRecord = need <= budget;
    qint64 dropped = evicted.size();
    if (!storeRecord) {
        ++dropped;
        need -= encoded.size();
    }

    std::optional<EncodedEntry> marker;
    if (dropped > 0 && overflowMarker) {
        ClientLogEntryData markerEntry = makeOverflowMarker(time, record.sessionId, record.screen, dropped);
        // The marker's number follows the record's, so it sorts after the record.
        markerEntry.seq = co_await _allocateSeq();
        // The count is part of the marker's text, so the marker is encoded again after each
        // change: going from 9 to 10 makes it a byte longer.
        const auto makeMarker = [&] {
            markerEntry.data = QJsonObject{{QStringLiteral("dropped"), dropped}};
            marker = encode(markerEntry);
        };
        makeMarker();
        // Making room for the marker may cost further old entries, and each raises the count it
        // reports.
        while (need + marker->size() > budget && oldest != m_index.end()) {
            evictOldest();
            ++dropped;
            makeMarker();
        }
        // With nothing left to evict, the marker takes precedence and the new record gives up its
        // place.
        if (need + marker->size() > budget && storeRecord) {
            storeRecord = false;
            ++dropped;
            makeMarker();
            need -= encoded.size();
        }
        // By now the record has been given up as well, so without the marker only the evictions
        // and "last_seq" are written, for instance when the pending batch alone fills the budget.
        if (need + marker->size() > budget) {
            marker.reset();
        }
    }

    QStringList removals;
    for (qint64 seq : evicted) {
        removals.push_back(entryKey(seq));
    }
    // "last_seq" must cover every number that leaves the box; while entries are only added, the
    // highest entry itself does that at opening, so a plain append writes one row.
    std::vector<std::pair<QString, QVariant>> puts;
    if (!storeRecord || !removals.isEmpty()) {
        puts.emplace_back(lastSeqKey, m_next - 1);
    }
    if (storeRecord) {
        puts.emplace_back(entryKey(encoded.entry.seq), QString::fromUtf8(encoded.text));
    }
    if (marker) {
        puts.emplace_back(entryKey(marker->entry.seq), QString::fromUtf8(marker->text));
    }
    // Eviction and the new entries land in one transaction.
    m_box->write(puts, removals);

    // The index changes only after the transaction, so a failed write leaves it describing what
    // the box still holds.
    forgetEntries(evicted);
    for (const EncodedEntry* written : std::initializer_list<const EncodedEntry*>{storeRecord ? &encoded : nullptr,
                                                                               marker ? &*marker : nullptr}) {
        if (written != nullptr) {
            m_index[written->entry.seq] = written->size();
            m_total += written->size();
        }
    }
}

QCoro::Task<std::optional<QJsonObject>> ClientLogLocalDataSource::readBuffer(std::optional<qint64> maxEntries,
                                                                             std::optional<qint64> maxBytes)
{
    return _serial<std::optional<QJsonObject>>([this, maxEntries, maxBytes]() -> QCoro::Task<std::optional<QJsonObject>> {
        co_return readBufferNow(maxEntries, maxBytes);
    });
}

// Goes through the index in ascending number, so the oldest entries come first. The result is
// nothing for an empty buffer, but an object with empty logs when maxEntries is 0.
std::optional<QJsonObject> ClientLogLocalDataSource::readBufferNow(std::optional<qint64> maxEntries,
                                                                   std::optional<qint64> maxBytes)
{
    if (m_index.empty()) {
        return std::nullopt;
    }
    QJsonArray logs;
    qint64 takenBytes = 0;
    for (const auto& [seq, size] : m_index) {
        if (maxEntries && logs.size() >= *maxEntries) {
            break;
        }
        // The first entry is taken whatever its size; otherwise one larger than maxBytes would
        // block everything behind it. With sizes 300, 500 and 400 and a limit of 1000, two are
        // taken, as the third would make 1200. Only entry texts are counted, not the surrounding
        // JSON.
        if (!logs.isEmpty() && maxBytes && takenBytes + size > *maxBytes) {
            break;
        }
        // The index lists this key, so a missing or unparsable value is damage and fails the whole
        // read instead of leaving a silent gap.
        const std::optional<QString> text = asText(m_box->get(entryKey(seq)));
        if (!text) {
            invalidEntry();
        }
        QJsonValue value;
        try {
            value = JsonReader::parseValue(text->toUtf8());
        } catch (const JsonFormatError&) {
            invalidEntry();
        }
        if (!value.isObject()) {
            invalidEntry();
        }
        logs.push_back(value);
        takenBytes += size;
    }
    return QJsonObject{{QStringLiteral("device_id"), *m_deviceId}, {QStringLiteral("logs"), logs}};
}

QCoro::Task<qint64> ClientLogLocalDataSource::count()
{
    return _serial<qint64>([this]() -> QCoro::Task<qint64> { co_return qint64(m_index.size()); });
}

QCoro::Task<> ClientLogLocalDataSource::clear()
{
    return _serial<void>([this]() -> QCoro::Task<> {
        QStringList removals = uploadKeys;
        for (const auto& entry : m_index) {
            removals.push_back(entryKey(entry.first));
        }
        // With the entries gone, nothing else in the box shows how far the numbers went, so
        // "last_seq" is written in the same transaction.
        m_box->write({{lastSeqKey, m_next - 1}}, removals);
        m_index.clear();
        m_total = 0;
        m_pendingSize = 0;
        co_return;
    });
}

QCoro::Task<std::optional<ClientLogBatchData>> ClientLogLocalDataSource::readPendingBatch()
{
    return _serial<std::optional<ClientLogBatchData>>([this]() -> QCoro::Task<std::optional<ClientLogBatchData>> {
        // The raw value is checked first, so an absent batch yields nothing while one of the wrong
        // type is an error.
        const std::optional<QVariant> stored = m_box->get(pendingBatchKey);
        if (!stored) {
            co_return std::nullopt;
        }
        const FormatError invalid(QStringLiteral("Invalid pending batch"));
        const std::optional<QString> text = asText(stored);
        if (!text) {
            throw invalid;
        }
        ClientLogBatchData batch;
        try {
            batch = ClientLogBatchData::fromJson(JsonReader::parseObject(text->toUtf8()).object());
        } catch (const JsonFormatError&) {
            throw invalid;
        }
        if (batch.deviceId != *m_deviceId) {
            throw FormatError(QStringLiteral("Pending batch has a different identity"));
        }
        co_return batch;
    });
}

QCoro::Task<bool> ClientLogLocalDataSource::savePendingBatch(ClientLogBatchData batch)
{
    return _serial<bool>([this, batch = std::move(batch)]() -> QCoro::Task<bool> { co_return savePendingBatchNow(batch); });
}

bool ClientLogLocalDataSource::savePendingBatchNow(const ClientLogBatchData& batch)
{
    // Only one batch can be pending; an existing one is never overwritten and has to be finished
    // or cleared first.
    if (m_box->get(pendingBatchKey) || batch.deviceId != *m_deviceId) {
        return false;
    }
    // The caller built the batch from an earlier read, and an append in between may have evicted
    // some of its entries. False tells it to read the buffer again.
    for (const ClientLogEntryData& entry : batch.logs) {
        if (!m_index.contains(entry.seq)) {
            return false;  // evicted since the batch was built
        }
    }
    const QByteArray text = batch.toJsonText();
    // The retry values go in the same transaction, so a new batch starts without a count or a
    // waiting time. Its entries remain in the buffer until finishPendingBatch.
    m_box->write({{pendingBatchKey, QString::fromUtf8(text)}}, {retryAfterKey, retryCountKey});
    m_pendingSize = text.size();
    return true;
}

// Reads just the id, and treats a damaged batch like an absent one. Callers compare the result
// with their own batch, so damage means no match instead of an exception.
std::optional<QString> ClientLogLocalDataSource::pendingBatchId()
{
    const std::optional<QString> text = asText(m_box->get(pendingBatchKey));
    if (!text) {
        return std::nullopt;
    }
    try {
        const QJsonValue id = JsonReader::parseObject(text->toUtf8()).object().value(QStringLiteral("id"));
        return id.isString() ? std::optional<QString>(id.toString()) : std::nullopt;
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

QCoro::Task<> ClientLogLocalDataSource::finishPendingBatch(ClientLogBatchData batch)
{
    return _serial<void>([this, batch = std::move(batch)]() -> QCoro::Task<> {
        finishPendingBatchNow(batch);
        co_return;
    });
}

void ClientLogLocalDataSource::finishPendingBatchNow(const ClientLogBatchData& batch)
{
    // An answer for a batch that is no longer pending is ignored, so a late result cannot delete
    // the entries of another.
    if (pendingBatchId() != batch.id) {
        return;
    }
    QList<qint64> seqs;
    QStringList removals = uploadKeys;
    for (const ClientLogEntryData& entry : batch.logs) {
        // Keeps a number repeated in the batch from being listed for removal twice.
        if (!seqs.contains(entry.seq)) {
            seqs.push_back(entry.seq);
            removals.push_back(entryKey(entry.seq));
        }
    }
    // The entries and the batch go together, so a crash cannot leave a batch without entries.
    m_box->write({{lastSeqKey, m_next - 1}}, removals);
    // Some entries may have been evicted while the upload ran; deleting a missing row changes
    // nothing, and forgetEntries passes over them.
    forgetEntries(seqs);
    m_pendingSize = 0;
}

QCoro::Task<qint64> ClientLogLocalDataSource::recordFailedAttempt(ClientLogBatchData batch)
{
    return _serial<qint64>([this, batch = std::move(batch)]() -> QCoro::Task<qint64> { co_return recordFailedAttemptNow(batch); });
}

// Yields the number of failures so far, starting at 1, or 0 when the batch is not the pending one.
// An absent or damaged count is taken as 0, and the cap keeps the stored value within what asCount
// accepts.
qint64 ClientLogLocalDataSource::recordFailedAttemptNow(const ClientLogBatchData& batch)
{
    if (pendingBatchId() != batch.id) {
        return 0;
    }
    const qint64 count = std::min(asCount(m_box->get(retryCountKey)).value_or(0) + 1, maxSeq);
    m_box->write({{retryCountKey, count}});
    return count;
}

QCoro::Task<> ClientLogLocalDataSource::saveRetryAfter(ClientLogBatchData batch, QDateTime time)
{
    return _serial<void>([this, batch = std::move(batch), time]() -> QCoro::Task<> {
        // A waiting time for a batch that has since been finished or replaced is dropped, so it
        // cannot delay the next one.
        if (pendingBatchId() == batch.id) {
            m_box->write({{retryAfterKey, clientLogTimeText(time)}});
        }
        co_return;
    });
}

QCoro::Task<std::optional<QDateTime>> ClientLogLocalDataSource::readRetryAfter()
{
    return _serial<std::optional<QDateTime>>([this]() -> QCoro::Task<std::optional<QDateTime>> {
        const std::optional<QString> text = asText(m_box->get(retryAfterKey));
        // An absent time, or a value that is not text, means no waiting time.
        co_return text ? parseClientLogTime(*text) : std::nullopt;
    });
}

QCoro::Task<> ClientLogLocalDataSource::dropOversizedEntry(qint64 seq)
{
    return _serial<void>([this, seq]() { return dropOversizedEntryNow(seq); });
}

// Replaces one entry with a small marker that reports a single loss and copies its time, session
// and screen. The marker gets a new number, so it goes to the end of the buffer, not into the old
// place. An unknown number is ignored.
QCoro::Task<> ClientLogLocalDataSource::dropOversizedEntryNow(qint64 seq)
{
    if (!m_index.contains(seq)) {
        co_return;
    }
    ClientLogEntryData dropped;
    try {
        const auto text = asText(m_box->get(entryKey(seq)));
        // A value that is missing or not text becomes an empty text, which fails to parse and is
        // reported as an invalid entry.
        dropped = ClientLogEntryData::fromJson(JsonReader::parseObject(text.value_or(QString()).toUtf8()).object());
    } catch (const JsonFormatError&) {
        invalidEntry();
    }
    std::optional<EncodedEntry> marker;
    // A marker is removed without a successor; replacing it with another could repeat without end
    // if markers themselves are too large.
    if (dropped.name != overflowMarkerName) {
        ClientLogEntryData entry = makeOverflowMarker(dropped.timestamp, dropped.sessionId, dropped.screen, 1);
        entry.seq = co_await _allocateSeq();
        marker = encode(std::move(entry));
    }
    // Computed after the allocation above, so "last_seq" also covers the marker's number.
    std::vector<std::pair<QString, QVariant>> puts{{lastSeqKey, m_next - 1}};
    if (marker) {
        puts.emplace_back(entryKey(marker->entry.seq), QString::fromUtf8(marker->text));
    }
    // The removal and the marker share one transaction, so the loss is not left unreported by a
    // crash in between.
    m_box->write(puts, {entryKey(seq)});
    forgetEntries({seq});
    if (marker) {
        m_index[marker->entry.seq] = marker->size();
        m_total += marker->size();
    }
}

}  // namespace tavix
