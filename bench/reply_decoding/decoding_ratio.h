#pragma once

// Times a reply's whole decoding against QJsonDocument::fromJson of the same bytes, each the best
// of several rounds in one run, and prints both and their ratio.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>

class DecodingRatio {
public:
    // `decode(n)` decodes the reply n times and returns the items it got in all. Returns the exit code.
    static int run(const char* result, const char* what, const QByteArray& bytes, qint64 itemsPerReply, int iterations,
                   const std::function<qint64(int)>& decode, int rounds = 5)
    {
        decode(std::max(1, iterations / 100));
        parse(bytes, std::max(1, iterations / 100));
        const qint64 expected = itemsPerReply * iterations;
        double oursBest = 1e18;
        double parseBest = 1e18;
        for (int round = 0; round < rounds; ++round) {
            parseBest = std::min(parseBest, millisecondsOf([&]() { return parse(bytes, iterations); }, expected));
            oursBest = std::min(oursBest, millisecondsOf([&]() { return decode(iterations); }, expected));
        }
        std::printf("%s: %.1f ms, QJsonDocument::fromJson: %.1f ms for %d replies of %lld items (%lld bytes, best of %d)\n",
                    what, oursBest, parseBest, iterations, static_cast<long long>(itemsPerReply),
                    static_cast<long long>(bytes.size()), rounds);
        std::printf("RESULT %s ratio=%.2f (goal <= 3.00)\n", result, oursBest / parseBest);
        return 0;
    }

private:
    static qint64 parse(const QByteArray& bytes, int count)
    {
        qint64 sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += QJsonDocument::fromJson(bytes).object().value(QStringLiteral("_items")).toArray().size();
        }
        return sum;
    }

    template <typename Run>
    static double millisecondsOf(Run run, qint64 expected)
    {
        QElapsedTimer timer;
        timer.start();
        const qint64 sum = run();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (sum != expected) {
            std::fprintf(stderr, "unexpected item count: %lld\n", static_cast<long long>(sum));
        }
        return ms;
    }
};
