#pragma once

#include "shared/async/completion.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tavix {

// One stored preference: text, flag, 64-bit integer or list of texts.
using PreferenceValue = std::variant<QString, bool, qint64, QStringList>;

// Reads come from the copy in memory, so the UI never waits on the disk. Writes replace the
// file whole (QSaveFile, off the main thread) so a crash leaves the old or the new file, never
// half of one; changes made during a write ride in the next one, which keeps them in order.
// A lone surrogate is written as U+FFFD and kept so in memory too, so both always agree.
// Queued changes land before the store goes or when `flush` is called: a sign-out right before
// quitting must not leave the token on disk.
class PreferencesStore {
public:
    // A set of puts and removals applied together and written in one file replacement.
    class Changes {
    public:
        Changes& put(const QString& key, PreferenceValue value);
        Changes& remove(const QString& key);
        bool isEmpty() const { return m_items.empty(); }

    private:
        friend class PreferencesStore;
        std::vector<std::pair<QString, std::optional<PreferenceValue>>> m_items;
    };

    // Opens the file at `path` (a missing file is an empty store). An unreadable document fails
    // with PreferencesParseError; an I/O failure with std::runtime_error.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> open(QString path);

    // Starts reading the file at `path` on a pool thread now; the next `open` of that path takes
    // this read instead of queueing its own. For the start-up, whose pool is busy by the time the
    // store opens; nothing may write the file in between.
    static void prepareInBackground(const QString& path);

    static constexpr std::chrono::milliseconds flushLimit{5000};

    // Blocks until every change so far is on disk, at most `limit`; true when all landed. For the
    // end of the program, when no event loop is left to finish the writes.
    bool flush(std::chrono::milliseconds limit = flushLimit);

    // Flushes until no change is pending. The work waiting on those writes goes on now, while its
    // owners still exist, and the changes it makes are flushed too (a few rounds at most). For the
    // teardown: run it before the objects that write preferences go, so that the store's own end
    // has nothing left to resume.
    bool drain(std::chrono::milliseconds limit = flushLimit);
    bool hasPendingWrites() const;

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    const QString& path() const { return m_path; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const;
    std::optional<PreferenceValue> value(const QString& key) const;

    // Typed reads: no value when missing; an entry of another type throws PreferenceTypeError.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    // Each yields whether the file was written.
    QCoro::Task<bool> setString(QString key, QString value);
    QCoro::Task<bool> setBool(QString key, bool value);
    QCoro::Task<bool> setInt(QString key, qint64 value);
    QCoro::Task<bool> setStringList(QString key, QStringList value);
    QCoro::Task<bool> remove(QString key);
    QCoro::Task<bool> apply(Changes changes);

    // The file's text for the current copy.
    QByteArray serialize() const;

private:
    explicit PreferencesStore(QString path, std::map<QString, PreferenceValue> values);

    struct WriteState;

    QCoro::Task<bool> commit();
    static QCoro::Task<> runWrites(std::shared_ptr<WriteState> state);

    QString m_path;
    std::map<QString, PreferenceValue> m_values;
    std::shared_ptr<WriteState> m_writes;
};

}  // namespace tavix
