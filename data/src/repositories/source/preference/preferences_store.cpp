/*
 * Keeps typed preferences in a map in memory and mirrors them to one JSON file. Opening reads the
 * file on a pool thread and checks every entry into the map. A setter changes the map at once,
 * then commit numbers the change and leaves a waiter; a single runWrites loop writes the whole map
 * on a pool thread and completes the waiters that write covers. This bookkeeping sits in a shared
 * WriteState, which can outlive the store while a write runs. It has no lock, so a store belongs
 * to one thread, where flush and drain can finish the work without an event loop.
 */
#include "data/src/repositories/source/preference/preferences_store.h"

#include "data/src/repositories/source/preference/preference_type_error.h"
#include "data/src/repositories/source/preference/preferences_parse_error.h"
#include "shared/async/spawn.h"
#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"
#include "shared/utils/text_codec.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSemaphore>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <stdexcept>

namespace tavix {

namespace {

// A missing file leaves exists false and error empty, which open takes as an empty store. A
// non-empty error means the file is there but could not be read.
struct FileRead {
    bool exists = false;
    QByteArray bytes;
    QString error;
};

FileRead readFile(const QString& path)
{
    FileRead result;
    QFile file(path);
    if (!file.exists()) {
        return result;
    }
    result.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
    }
    return result;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile does not create folders, so without this a first write into a missing folder could
    // not open its file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The file holds the encrypted token and the user's settings: nobody else reads it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write is cancelled before commit, so the previous file stays in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

PreferenceValue wellFormed(PreferenceValue value)
{
    if (auto* text = std::get_if<QString>(&value)) {
        *text = replaceLoneSurrogates(*text);
    } else if (auto* texts = std::get_if<QStringList>(&value)) {
        for (QString& element : *texts) {
            element = replaceLoneSurrogates(element);
        }
    }
    return value;
}

PreferenceValue readValue(const QString& key, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // JSON has a single number type, so the integer check goes through the variant: 42 comes
        // back as LongLong and is kept, while 1.5 comes back as a double and ends in the throw
        // below.
        if (value.toVariant().typeId() == QMetaType::LongLong) {
            return static_cast<qint64>(value.toInteger());
        }
        break;
    case QJsonValue::Array: {
        QStringList texts;
        for (const QJsonValue& element : value.toArray()) {
            if (!element.isString()) {
                throw PreferencesParseError(QStringLiteral("Preference %1 holds a list with a non-text element").arg(key));
            }
            texts.push_back(element.toString());
        }
        return texts;
    }
    default:
        break;
    }
    // One unsupported entry, such as a null or a nested object, fails the whole open. Skipping it
    // instead would lose it for good, since the next write replaces the file with what the map
    // holds.
    throw PreferencesParseError(QStringLiteral("Preference %1 holds an unsupported value").arg(key));
}

std::map<QString, PreferenceValue> parse(const QByteArray& bytes)
{
    QJsonValue document;
    try {
        document = JsonReader::parseValue(bytes);
    } catch (const JsonFormatError& error) {
        throw PreferencesParseError(error.message());
    }
    if (!document.isObject()) {
        throw PreferencesParseError(QStringLiteral("Preferences file is not a JSON object"));
    }
    std::map<QString, PreferenceValue> values;
    const QJsonObject object = document.toObject();
    // Two keys can become equal once their surrogates are replaced; emplace then keeps the first
    // one in the object's order.
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A "\ud800" escape in the file reads as the writer would have kept it.
        values.emplace(replaceLoneSurrogates(it.key()), wellFormed(readValue(it.key(), it.value())));
    }
    return values;
}

struct PreparedRead {
    QString path;
    QFuture<FileRead> read;
};

QMutex& preparedReadMutex()
{
    static QMutex mutex;
    return mutex;
}

// A single slot guarded by preparedReadMutex. Preparing another path replaces the earlier entry,
// and that path is then read afresh when opened.
std::optional<PreparedRead>& preparedRead()
{
    static std::optional<PreparedRead> prepared;
    return prepared;
}

// The prepared read of `path`, once; else a read started now.
QFuture<FileRead> startRead(const QString& path)
{
    {
        const QMutexLocker lock(&preparedReadMutex());
        std::optional<PreparedRead>& prepared = preparedRead();
        if (prepared && prepared->path == path) {
            // The slot is emptied as the read is taken, so a second open of the same path reads
            // the disk again and does not get old bytes. Paths are compared as text: another
            // spelling of the same file does not match.
            QFuture<FileRead> read = std::move(prepared->read);
            prepared.reset();
            return read;
        }
    }
    return QtConcurrent::run(readFile, path);
}

const char* typeName(const PreferenceValue& value)
{
    // Indexed by the variant's alternative, so the order must follow PreferenceValue: QString 0,
    // bool 1, qint64 2, QStringList 3.
    static const char* const names[] = {"text", "flag", "integer", "list of texts"};
    return names[value.index()];
}

// T must be exactly one of the variant's alternatives; nothing is converted. Asking for a flag
// where the integer 1 is stored throws and does not yield true.
template <typename T>
std::optional<T> typed(const std::map<QString, PreferenceValue>& values, const QString& key, const char* wanted)
{
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    if (const T* found = std::get_if<T>(&it->second)) {
        return *found;
    }
    throw PreferenceTypeError(QStringLiteral("Preference %1 holds a %2, not a %3")
                                  .arg(key, QString::fromLatin1(typeName(it->second)), QString::fromLatin1(wanted)));
}

}  // namespace

// Each change gets the next number in changed, and written is the highest number a finished write
// attempt has covered; the two are equal when nothing is queued. The pool thread never touches
// these fields, as it works on its own copies of the path and bytes.
struct PreferencesStore::WriteState {
    QString path;
    PreferencesStore* owner = nullptr;
    quint64 changed = 0;
    quint64 written = 0;
    bool running = false;
    std::vector<std::pair<quint64, Completion<bool>>> waiters;
    std::shared_ptr<QSemaphore> inFlight;  // released when the running write has left the disk alone

    QFuture<bool> start(const QByteArray& bytes)
    {
        // Each write has its own semaphore, released on the pool thread. That lets flush wait for
        // the disk while it blocks the thread on which runWrites would resume.
        auto finished = std::make_shared<QSemaphore>();
        inFlight = finished;
        return QtConcurrent::run([path = path, bytes, finished]() {
            const bool ok = writeFile(path, bytes);
            finished->release();
            return ok;
        });
    }

    void landed(quint64 generation, bool ok)
    {
        // A flush may have written a newer generation before the older write's coroutine resumes.
        // If flush landed 5 and the loop then reports 3, max keeps 5. A failed attempt advances
        // the number too, so runWrites does not repeat it endlessly; its waiters receive false.
        written = std::max(written, generation);
        settle(generation, ok);
    }

    void settle(quint64 upTo, bool ok)
    {
        // The finished waiters are taken out before any is completed, because resumed code may
        // commit again and add to the list. With waiters 3, 4 and 5 and upTo 4, the first two
        // complete and 5 stays for the next write.
        std::vector<Completion<bool>> done;
        std::erase_if(waiters, [&](const auto& waiter) {
            if (waiter.first <= upTo) {
                done.push_back(waiter.second);
                return true;
            }
            return false;
        });
        for (auto& completion : done) {
            completion.complete(ok);
        }
    }
};

PreferencesStore::Changes& PreferencesStore::Changes::put(const QString& key, PreferenceValue value)
{
    m_items.emplace_back(key, std::move(value));
    return *this;
}

PreferencesStore::Changes& PreferencesStore::Changes::remove(const QString& key)
{
    // An empty optional marks a removal. Items are applied in the order added, so a put followed
    // by a remove of the same key leaves it absent.
    m_items.emplace_back(key, std::nullopt);
    return *this;
}

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::open(QString path)
{
    const FileRead read = co_await startRead(path);
    if (!read.error.isEmpty()) {
        throw std::runtime_error(QStringLiteral("Cannot read preferences: %1").arg(read.error).toStdString());
    }
    std::map<QString, PreferenceValue> values;
    if (read.exists) {
        values = parse(read.bytes);
    }
    co_return std::shared_ptr<PreferencesStore>(new PreferencesStore(std::move(path), std::move(values)));
}

void PreferencesStore::prepareInBackground(const QString& path)
{
    const QMutexLocker lock(&preparedReadMutex());
    preparedRead() = PreparedRead{path, QtConcurrent::run(readFile, path)};
}

PreferencesStore::PreferencesStore(QString path, std::map<QString, PreferenceValue> values)
    : m_path(std::move(path)), m_values(std::move(values)), m_writes(std::make_shared<WriteState>())
{
    m_writes->path = m_path;
    m_writes->owner = this;
}

PreferencesStore::~PreferencesStore()
{
    // The flush comes first, while the map is intact and resumed waiters can still use the store.
    // Clearing owner then stops runWrites from serializing a store that is gone.
    flush();
    m_writes->owner = nullptr;
}

bool PreferencesStore::flush(std::chrono::milliseconds limit)
{
    WriteState& state = *m_writes;
    if (state.written >= state.changed) {
        return true;
    }
    // The running write lands first, or it could overwrite the newer text.
    if (state.inFlight) {
        if (!state.inFlight->tryAcquire(1, static_cast<int>(limit.count()))) {
            return false;
        }
        // The permit goes back because inFlight stays set after the write is done; a later flush
        // would otherwise wait on it until the limit.
        state.inFlight->release();
    }
    // Nothing can change the map between taking this number and serializing, so the text holds
    // exactly the changes up to it.
    const quint64 generation = state.changed;
    const bool ok = writeFile(state.path, serialize());
    state.landed(generation, ok);
    return ok;
}

bool PreferencesStore::hasPendingWrites() const
{
    return m_writes->written < m_writes->changed || !m_writes->waiters.empty();
}

bool PreferencesStore::drain(std::chrono::milliseconds limit)
{
    constexpr int rounds = 8;  // each resumed step writes again at most once or twice
    // A flush completes waiters, and their code may set another preference, which puts changed
    // ahead of written again. The round limit keeps code that always writes once more from
    // blocking the teardown forever.
    for (int round = 0; round < rounds && hasPendingWrites(); ++round) {
        if (!flush(limit)) {
            return false;
        }
    }
    return !hasPendingWrites();
}

QStringList PreferencesStore::keys() const
{
    QStringList result;
    for (const auto& [key, value] : m_values) {
        result.push_back(key);
    }
    return result;
}

std::optional<PreferenceValue> PreferencesStore::value(const QString& key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    return typed<QString>(m_values, key, "text");
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    return typed<bool>(m_values, key, "flag");
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    return typed<qint64>(m_values, key, "integer");
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    return typed<QStringList>(m_values, key, "list of texts");
}

QCoro::Task<bool> PreferencesStore::setString(QString key, QString value)
{
    // put returns a reference to the temporary, so apply takes its own copy, which stays valid
    // while the task is suspended.
    return apply(Changes().put(key, value));
}

QCoro::Task<bool> PreferencesStore::setBool(QString key, bool value)
{
    return apply(Changes().put(key, value));
}

QCoro::Task<bool> PreferencesStore::setInt(QString key, qint64 value)
{
    return apply(Changes().put(key, value));
}

QCoro::Task<bool> PreferencesStore::setStringList(QString key, QStringList value)
{
    return apply(Changes().put(key, value));
}

QCoro::Task<bool> PreferencesStore::remove(QString key)
{
    return apply(Changes().remove(key));
}

// The map changes before the first suspension, so a read right after the call sees the new value
// even if the task is not awaited yet. A removal of a missing key or an empty set still causes a
// write.
QCoro::Task<bool> PreferencesStore::apply(Changes changes)
{
    for (auto& [key, value] : changes.m_items) {
        if (value) {
            m_values.insert_or_assign(replaceLoneSurrogates(key), wellFormed(std::move(*value)));
        } else {
            m_values.erase(replaceLoneSurrogates(key));
        }
    }
    return commit();
}

QCoro::Task<bool> PreferencesStore::commit()
{
    // The local copy keeps the state alive if the store is destroyed while this coroutine waits;
    // after the wait no member may be used.
    auto state = m_writes;
    Completion<bool> done;
    state->waiters.emplace_back(++state->changed, done);
    if (!state->running) {
        state->running = true;
        spawn(runWrites(state), QStringLiteral("PreferencesStore"));
    }
    co_return co_await done;
}

// Changes made during a write are merged: if generation 1 is being written and two setters raise
// changed to 3, the next pass writes once for 3 and completes both. It is static and holds the
// state itself, so after each wait it must check owner before using the store.
QCoro::Task<> PreferencesStore::runWrites(std::shared_ptr<WriteState> state)
{
    while (state->owner != nullptr && state->written < state->changed) {
        const quint64 generation = state->changed;
        const bool ok = co_await state->start(state->owner->serialize());
        state->landed(generation, ok);
    }
    // Cleared before settling, so that a waiter which commits again starts a new loop and is not
    // left waiting for this finished one.
    state->running = false;
    state->settle(state->changed, false);  // only reached with waiters left when the store is gone
}

QByteArray PreferencesStore::serialize() const
{
    // Entries follow the map's sorted keys, so equal contents give equal text. Each alternative is
    // written in a form readValue accepts.
    OrderedJson document = OrderedJson::object();
    for (const auto& [key, value] : m_values) {
        document.set(key, std::visit(
                              [](const auto& v) -> OrderedJson {
                                  if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QStringList>) {
                                      OrderedJson array = OrderedJson::array();
                                      for (const QString& text : v) {
                                          array.append(text);
                                      }
                                      return array;
                                  } else {
                                      return OrderedJson(v);
                                  }
                              },
                              value));
    }
    return document.toJson(2);
}

}  // namespace tavix
